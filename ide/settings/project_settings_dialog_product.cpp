#include "ide/settings/project_settings_dialog.h"

bool ProjectSettingsDialog::isCommandApplicable(const Setting* setting, ProductType product) const {
    if (setting == nullptr || int(product) < 0 || int(product) >= ProductTypeCount) return false;
    Setting* own = m_settings.value(setting->name(), nullptr);
    if (own == nullptr) return false;
    if (own->id() == 4 && product == ProductCsharp) return false;
    return (languageHideMask(own) & (1 << product)) == 0;
}
