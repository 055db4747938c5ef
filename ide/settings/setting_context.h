// What the settings need of the objects around them, as small interfaces: the project whose
// paths they resolve, the settings dialog whose settings serve as prototypes when settings are
// read from words and files, and the tool chains that spell an option for their installed
// version. The project, the dialog and the tool chains install their implementations.
#pragma once

#include <QString>

#include "ide/toolchains/product_type.h"

class Setting;

// The product value that stands for the active project's product type.
constexpr ProductType ProductActive = static_cast<ProductType>(5);

// The project as far as settings read and write paths and merge into its lists.
class SettingProject {
public:
    virtual ~SettingProject() = default;
    // A path made absolute against the project file's folder and cleaned (no existence
    // check); an empty path stays empty.
    virtual QString absoluteFilePath(const QString& path) const = 0;
    // The project path form of a path: relative to the project file's folder when it lies
    // below it, else as it is; empty for the folder itself.
    virtual QString relativeFilePath(const QString& path) const = 0;
    virtual ProductType productType() const = 0;
    // The project's own setting of that name (Settings list, then CompilerSettings list, as
    // read so far), or null.
    virtual Setting* findSetting(const QString& name) const = 0;
};

// The settings dialog's settings, the prototypes of every setting read from text.
class SettingPrototypes {
public:
    virtual ~SettingPrototypes() = default;
    // The dialog's setting of that option text or name (the text may be rewritten, as "-2002"
    // to "-2008"), or null.
    virtual Setting* findSetting(QString& optionText) = 0;
    virtual Setting* findSettingById(int id) = 0;
    // The dialog's setting of the same name as `setting` matches the word; false with the flags
    // untouched when the dialog has no such setting.
    virtual bool matchCommand(const Setting* setting, const QString& word, bool& on, bool& ignored) = 0;

    static void install(SettingPrototypes* prototypes);
    static SettingPrototypes* installed();
};

// The spelling of an option for the default installed version of a product's tool chain: a
// stand-in for the tool-chain table's adaptation, which a test installs to see what the
// settings ask for.
class OptionVersionAdapter {
public:
    virtual ~OptionVersionAdapter() = default;
    // The option as that version spells it, or empty when it has none; ProductActive stands
    // for the active project's product.
    virtual QString adaptOptionToProductVersion(const QString& option, ProductType product) const = 0;

    static void install(OptionVersionAdapter* adapter);
    static OptionVersionAdapter* installed();
};

// The option through the installed adapter, or through the tool-chain table's adaptation to the
// installed versions when none is installed.
QString adaptSettingOption(const QString& option, ProductType product);
