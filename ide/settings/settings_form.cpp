#include "settings_form.h"

#include "settings_form_table.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

using namespace settingsForm;

namespace {

const char context[] = "ProjectSettingsDialog";
const char dialogFont[] = "MS Shell Dlg 2";

QString tr(const char* text)
{
    return QCoreApplication::translate(context, text);
}

// Where the rows of one container go: a grid with an indent column (0), the widget
// column (1) and two columns for the fields and buttons that share a widget's row.
struct Container {
    QWidget* widget = nullptr;
    QGridLayout* grid = nullptr;
    QVBoxLayout* box = nullptr;
    QFormLayout* form = nullptr;
    int row = 0;
    QGridLayout* indentGrid = nullptr; // the nested grid of the indented rows being placed
    int indentRow = 0;
    int lastColumn = 0;      // widgets in the current row
    QWidget* lastWidget = nullptr;
    QHBoxLayout* rowBox = nullptr; // the box of the current shared row, once it has one
    QString lastName;        // object name of the last widget placed
    QString lastClass;
};

// Group boxes that hold one column of radio buttons or check boxes (or of group boxes)
// stack them in a vertical box; the reset boxes pair their note and button in a form.
bool isColumnGroup(const QString& name)
{
    static const char* const names[] = {"conformGroupBox", "noRelaxedModeGroupBox", "warningsGroupBox",
        "informatoryGroupBox", "constrModeGroupBox", "tlvFormatGroupBox", "jFileTypeGroupBox", "csNamesGroupBox",
        "commentsGroupBox", "sampleCodeGroupBox", "cppSampleCodeGroupBox", "helperNamesGroupBox", "helperApiGroupBox",
        "partialDecodeGroupBox", "jCodeModeGroupBox", "jDebugLevelGroupBox"};
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}
bool isFormGroup(const QString& name)
{
    return name == QLatin1String("resetToInstalGroupBox") || name == QLatin1String("resetToDefaultGroupBox")
        || name == QLatin1String("importGroupBox");
}

// The part of an object name before its class suffix ("errFile" for "errFileCheckBox").
QString stem(const QString& name)
{
    static const char* const suffixes[] = {"CheckBox", "LineEdit", "SpinBox", "ToolButton", "GroupBox", "RadioButton"};
    for (const char* suffix : suffixes)
        if (name.endsWith(QLatin1String(suffix)))
            return name.left(name.size() - int(qstrlen(suffix)));
    return name;
}

} // namespace

struct SettingsFormBuilder {
    Ui_ProjectSettingsDialog& ui;
    QDialog* dialog;
    QHash<QString, Container> containers;

    template <class T> T* add(T* object, const QString& name)
    {
        object->setObjectName(name);
        ui.members_.push_back(object);
        if (auto* w = qobject_cast<QWidget*>(object))
            ui.byName_.insert(name, w);
        return object;
    }
    // Numbered layout names; 46 is the dialog's own grid.
    QString layoutName(const char* kind)
    {
        if (++ui.layoutNumber_ == 46)
            ++ui.layoutNumber_;
        return QStringLiteral("%1_%2").arg(QLatin1String(kind)).arg(ui.layoutNumber_);
    }
    // Spacer items are no objects; the form keeps them in a list of their own.
    QSpacerItem* keep(QSpacerItem* item)
    {
        ui.spacers_.push_back(item);
        return item;
    }
    void spacer(QGridLayout* grid, int row, int column, bool vertical)
    {
        grid->addItem(keep(vertical ? new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding)
                                    : new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum)),
                      row, column, 1, vertical ? 4 : 1);
    }

    // Keeps a spin box at its own width: the rest of its row goes to this spacer.
    QSpacerItem* widthFiller()
    {
        return keep(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    }

    Container& makeGridContainer(QWidget* widget)
    {
        Container& c = containers[widget->objectName()];
        c.widget = widget;
        c.grid = add(new QGridLayout(widget), layoutName("gridLayout"));
        c.grid->setColumnMinimumWidth(0, 16);
        c.grid->setColumnStretch(1, 1);
        return c;
    }

    QWidget* create(const WidgetRow& row, QWidget* parent)
    {
        const QString cls = QLatin1String(row.className);
        const QString name = QLatin1String(row.name);
        QWidget* w = nullptr;
        if (cls == QLatin1String("QLabel")) {
            auto* label = new QLabel(parent);
            if (row.flags & FormTitle) {
                QFont font(dialogFont, 8);
                font.setBold(true);
                font.setWeight(75);
                label->setFont(font);
                label->setAlignment(Qt::AlignCenter);
                label->setMargin(10);
                label->setMinimumHeight(40);
            }
            if (row.flags & FormWarning) {
                QFont font(dialogFont, 8);
                font.setItalic(true);
                label->setFont(font);
                label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            }
            if (row.flags & FormWordWrap)
                label->setWordWrap(true);
            w = label;
        } else if (cls == QLatin1String("QCheckBox")) {
            auto* box = new QCheckBox(parent);
            box->setChecked(row.flags & FormChecked);
            w = box;
        } else if (cls == QLatin1String("QRadioButton")) {
            auto* button = new QRadioButton(parent);
            button->setChecked(row.flags & FormChecked);
            w = button;
        } else if (cls == QLatin1String("QGroupBox")) {
            auto* group = new QGroupBox(parent);
            if (row.flags & FormCheckable) {
                group->setCheckable(true);
                group->setChecked(row.flags & FormChecked);
                // The style measures a checkable title a few pixels short of what it draws.
                group->setStyleSheet(QStringLiteral("QGroupBox::title { padding-right: 4px; }"));
            }
            group->setFlat(row.flags & FormFlat);
            w = group;
        } else if (cls == QLatin1String("QLineEdit")) {
            w = new QLineEdit(parent);
        } else if (cls == QLatin1String("QSpinBox")) {
            auto* spin = new QSpinBox(parent);
            spin->setRange(row.minimum, row.maximum);
            spin->setValue(row.value);
            w = spin;
        } else if (cls == QLatin1String("QToolButton")) {
            auto* button = new QToolButton(parent);
            if (row.flags & FormMenuButton) {
                button->setPopupMode(QToolButton::InstantPopup);
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
                button->setAutoRaise(false);
            }
            w = button;
        } else if (cls == QLatin1String("QPushButton")) {
            w = new QPushButton(parent);
        } else if (cls == QLatin1String("QTextEdit")) {
            auto* edit = new QTextEdit(parent);
            if (row.flags & FormReadOnly) {
                edit->setReadOnly(true);
                edit->setUndoRedoEnabled(false);
            }
            w = edit;
        } else if (cls == QLatin1String("QPlainTextEdit")) {
            w = new QPlainTextEdit(parent);
        } else if (cls == QLatin1String("QComboBox")) {
            w = new QComboBox(parent);
        } else if (cls == QLatin1String("QTabWidget")) {
            w = new QTabWidget(parent);
        } else if (cls == QLatin1String("QListWidget")) {
            auto* list = new QListWidget(parent);
            list->setWrapping(true);
            list->setResizeMode(QListView::Adjust);
            w = list;
        } else {
            w = new QWidget(parent);
        }
        add(w, name);
        if (row.languageToHide >= 0)
            w->setProperty("LanguageToHide", row.languageToHide);
        if (row.flags & FormDisabled)
            w->setEnabled(false);
        return w;
    }

    // Puts `w` into its container. A tool button, and a field with the stem of the check
    // box before it, share that widget's row: the row becomes a horizontal box. A run of
    // indented widgets goes into a nested grid whose first column is a fixed indent.
    void place(Container& c, QWidget* w, const WidgetRow& row)
    {
        const QString name = QLatin1String(row.name);
        const QString cls = QLatin1String(row.className);
        const bool field = cls == QLatin1String("QLineEdit") || cls == QLatin1String("QSpinBox");
        const bool indented = (row.flags & FormIndented) || *row.indentedUnder;
        const bool sharesRow = c.lastWidget && c.lastColumn < 3
            && ((cls == QLatin1String("QToolButton") && !(row.flags & FormMenuButton) && c.lastClass == QLatin1String("QLineEdit"))
                || (field && c.lastClass == QLatin1String("QCheckBox") && stem(name) == stem(c.lastName) && !*row.indentedUnder));
        if (sharesRow) {
            if (!c.rowBox) {
                // Move the row's first widget into a box that takes its place.
                QLayout* owner = c.indentGrid ? static_cast<QLayout*>(c.indentGrid)
                                              : c.grid ? static_cast<QLayout*>(c.grid)
                                              : c.box ? static_cast<QLayout*>(c.box)
                                                      : static_cast<QLayout*>(c.form);
                c.rowBox = add(new QHBoxLayout(), layoutName("horizontalLayout"));
                if (auto* grid = qobject_cast<QGridLayout*>(owner)) {
                    int r = 0, col = 0, rs = 0, cs = 0;
                    grid->getItemPosition(grid->indexOf(c.lastWidget), &r, &col, &rs, &cs);
                    grid->removeWidget(c.lastWidget);
                    grid->addLayout(c.rowBox, r, col, rs, cs);
                } else if (auto* box = qobject_cast<QVBoxLayout*>(owner)) {
                    const int index = box->indexOf(c.lastWidget);
                    box->removeWidget(c.lastWidget);
                    box->insertLayout(index, c.rowBox);
                }
                c.rowBox->addWidget(c.lastWidget);
            }
            c.rowBox->addWidget(w);
            ++c.lastColumn;
            if (cls == QLatin1String("QSpinBox"))
                c.rowBox->addItem(widthFiller());
        } else {
            c.rowBox = nullptr;
            c.lastColumn = 1;
            if (!indented)
                c.indentGrid = nullptr;
            if (row.flags & FormWarning) {
                auto* filler = keep(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
                if (c.grid)
                    c.grid->addItem(filler, c.row++, 0, 1, 2);
                else if (c.box)
                    c.box->addItem(filler);
                else
                    c.form->addItem(filler);
            }
            if (indented && !c.indentGrid) {
                c.indentGrid = add(new QGridLayout(), layoutName("gridLayout"));
                c.indentGrid->addItem(keep(new QSpacerItem(16, 10, QSizePolicy::Fixed, QSizePolicy::Minimum)), 0, 0);
                c.indentGrid->setColumnStretch(1, 1);
                c.indentRow = 0;
                if (c.grid)
                    c.grid->addLayout(c.indentGrid, c.row++, 0, 1, 2);
                else if (c.box)
                    c.box->addLayout(c.indentGrid);
                else
                    c.form->addRow(c.indentGrid);
            }
            const bool spin = cls == QLatin1String("QSpinBox");
            if (c.indentGrid) {
                c.indentGrid->addWidget(w, c.indentRow, 1);
                if (spin) {
                    c.indentGrid->addItem(widthFiller(), c.indentRow, 2);
                    c.indentGrid->setColumnStretch(1, 0);
                    c.indentGrid->setColumnStretch(2, 1);
                }
                ++c.indentRow;
            } else if (c.grid && spin) {
                auto* spinGrid = add(new QGridLayout(), layoutName("gridLayout"));
                spinGrid->addWidget(w, 0, 0);
                spinGrid->addItem(widthFiller(), 0, 1);
                c.grid->addLayout(spinGrid, c.row++, 0, 1, 2);
            } else if (c.grid)
                c.grid->addWidget(w, c.row++, 0, 1, 2);
            else if (c.box)
                c.box->addWidget(w);
            else
                c.form->addRow(w);
        }
        c.lastWidget = w;
        c.lastName = name;
        c.lastClass = cls;
    }

    void buildPage(int page)
    {
        const PageRow& p = pageRows[page];
        auto* pageWidget = new QWidget();
        add(pageWidget, QLatin1String(p.name));
        if (p.languageToHide >= 0)
            pageWidget->setProperty("LanguageToHide", p.languageToHide);
        Container& pc = containers[pageWidget->objectName()];
        pc.widget = pageWidget;
        const QString pageName = QLatin1String(p.name);
        if (pageName == QLatin1String("outputPage_Asn1Xml") || pageName == QLatin1String("outputPage_cHeadHelper"))
            pc.box = add(new QVBoxLayout(pageWidget), layoutName("verticalLayout"));
        else if (pageName == QLatin1String("compilerPageEncRules"))
            pc.form = add(new QFormLayout(pageWidget), layoutName("formLayout"));
        else
            makeGridContainer(pageWidget);
        bool warned = false;
        bool titled = false;
        for (int i = 0; i < widgetRowCount; ++i) {
            const WidgetRow& row = widgetRows[i];
            if (row.page != page)
                continue;
            const QString parentName = QLatin1String(row.parent);
            QWidget* parent = parentName.isEmpty() ? pageWidget : ui.byName_.value(parentName);
            if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
                QWidget* tab = create(row, nullptr);
                tabs->addTab(tab, QString());
                makeGridContainer(tab);
                continue;
            }
            QWidget* w = create(row, parent);
            Container& c = containers[parent->objectName()];
            place(c, w, row);
            // A fixed gap parts the label that heads the page (its title, or the caption
            // of its one field) from the rest.
            if (!titled && parent == pageWidget) {
                titled = true;
                auto* gap = keep(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));
                if (pc.grid)
                    pc.grid->addItem(gap, pc.row++, 0, 1, 2);
                else if (pc.box)
                    pc.box->addItem(gap);
                else
                    pc.form->addItem(gap);
            }
            if (qobject_cast<QGroupBox*>(w)) {
                if (isColumnGroup(w->objectName())) {
                    Container& g = containers[w->objectName()];
                    g.widget = w;
                    g.box = add(new QVBoxLayout(w), layoutName("verticalLayout"));
                } else if (isFormGroup(w->objectName())) {
                    Container& g = containers[w->objectName()];
                    g.widget = w;
                    g.form = add(new QFormLayout(w), layoutName("formLayout"));
                } else {
                    makeGridContainer(w);
                }
            }
            if (row.flags & FormWarning)
                warned = true;
            if (w->objectName() == QLatin1String("encOnlyRadioButton")) {
                ui.buttonGroup = add(new QButtonGroup(dialog), QStringLiteral("buttonGroup"));
                ui.buttonGroup->addButton(static_cast<QRadioButton*>(w), -1);
            } else if (w->objectName() == QLatin1String("decOnlyRadioButton")) {
                ui.buttonGroup->addButton(static_cast<QRadioButton*>(w), -1);
            }
        }
        // Without a note at the foot the page's rows stay at its top.
        if (!warned && pc.grid)
            spacer(pc.grid, pc.row++, 0, true);
        else if (!warned && pc.box)
            pc.box->addItem(keep(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding)));
        ui.settingsStackedWidget->addWidget(pageWidget);
        ui.pages.push_back(pageWidget);
    }

    void build()
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("ProjectSettingsDialog"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->resize(823, 783);
        QFont font;
        font.setFamily(QString::fromLatin1(dialogFont));
        dialog->setFont(font);
        dialog->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        dialog->setModal(true);

        ui.gridLayout_46 = add(new QGridLayout(dialog), QStringLiteral("gridLayout_46"));
        ui.saveAsDefaultButton = add(new QPushButton(dialog), QStringLiteral("saveAsDefaultButton"));
        ui.gridLayout_46->addWidget(ui.saveAsDefaultButton, 1, 0, 1, 1);

        ui.settingsTreeWidget = add(new QTreeWidget(dialog), QStringLiteral("settingsTreeWidget"));
        ui.settingsTreeWidget->headerItem()->setText(0, QString());
        buildTree();
        QSizePolicy treePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        ui.settingsTreeWidget->setSizePolicy(treePolicy);
        ui.settingsTreeWidget->setMinimumSize(226, 0);
        ui.settingsTreeWidget->setMaximumWidth(226);
        QFont treeFont;
        treeFont.setFamily(QString::fromLatin1(dialogFont));
        treeFont.setBold(false);
        treeFont.setUnderline(false);
        treeFont.setWeight(50);
        treeFont.setKerning(true);
        ui.settingsTreeWidget->setFont(treeFont);
        ui.settingsTreeWidget->setFrameShape(QFrame::Box);
        ui.settingsTreeWidget->setFrameShadow(QFrame::Sunken);
        ui.settingsTreeWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ui.settingsTreeWidget->setAlternatingRowColors(false);
        ui.gridLayout_46->addWidget(ui.settingsTreeWidget, 0, 0, 1, 2);
        ui.settingsTreeWidget->header()->setVisible(false);

        ui.horizontalLayout = add(new QHBoxLayout(), QStringLiteral("horizontalLayout"));
        ui.horizontalLayout->setSpacing(8);
        ui.horizontalLayout->addItem(keep(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum)));
        ui.okButton = add(new QPushButton(dialog), QStringLiteral("okButton"));
        ui.cancelButton = add(new QPushButton(dialog), QStringLiteral("cancelButton"));
        ui.applyButton = add(new QPushButton(dialog), QStringLiteral("applyButton"));
        ui.helpButton = add(new QPushButton(dialog), QStringLiteral("helpButton"));
        for (QPushButton* b : {ui.okButton, ui.cancelButton, ui.applyButton, ui.helpButton})
            ui.horizontalLayout->addWidget(b);
        ui.gridLayout_46->addLayout(ui.horizontalLayout, 1, 2, 1, 1);

        ui.settingsStackedWidget = add(new QStackedWidget(dialog), QStringLiteral("settingsStackedWidget"));
        ui.settingsStackedWidget->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding));
        ui.settingsStackedWidget->setFrameShape(QFrame::Panel);
        ui.settingsStackedWidget->setFrameShadow(QFrame::Sunken);
        ui.gridLayout_46->addWidget(ui.settingsStackedWidget, 0, 2, 1, 1);
        for (int page = 0; page < pageCount; ++page)
            buildPage(page);
        ui.compatTabWidget = ui.widget<QTabWidget>(QStringLiteral("compatTabWidget"));

        for (int i = 0; i < runtimeStatusTipCount; ++i)
            ui.widget(QLatin1String(runtimeStatusTips[i].name))->setStatusTip(QLatin1String(runtimeStatusTips[i].statusTip));
        for (const char* name : {"allCompilerOptionsLabel", "moreCompilerOptionsLabel", "moreLangCompilerOptionsLabel",
                                 "moreSRNLOptionsLabel", "debugFlagsLabel", "allFlagsLabel_11", "berTlvFlagsLabel_2",
                                 "asn1chopSpinBox"})
            ui.widget(QLatin1String(name))->setMouseTracking(true);
        ui.widget(QStringLiteral("asn1chopSpinBox"))->setFocusPolicy(Qt::StrongFocus);
        // The captions above the output-folder and prefix fields of the "Common" pages.
        for (const char* name : {"outputDirTitle", "prefixTitle", "cppOutputDirTitle", "cppPrefixTitle", "jOutputDirTitle",
                                 "jOutputLabel", "csOutputPathTitle", "csPrefixLabel"}) {
            auto* caption = ui.widget<QLabel>(QLatin1String(name));
            QFont captionFont(QString::fromLatin1(dialogFont), 8);
            captionFont.setWeight(50);
            caption->setFont(captionFont);
            caption->setMargin(0);
        }
        // The encoding-control options are in normal weight whatever the page's font.
        for (int i = 0; i < widgetRowCount; ++i) {
            if (widgetRows[i].page != 20 || (widgetRows[i].flags & FormTitle))
                continue;
            QWidget* w = ui.widget(QLatin1String(widgetRows[i].name));
            QFont normal = w->font();
            normal.setWeight(50);
            w->setFont(normal);
        }
        ui.widget<QLabel>(QStringLiteral("cppGenerateContextBasedNamesLabel"))
            ->setBuddy(ui.widget(QStringLiteral("cppGenerateContextBasedNamesCheckBox")));

        ui.retranslateUi(dialog);

        ui.settingsStackedWidget->setCurrentIndex(0);
        ui.compatTabWidget->setCurrentIndex(1);
        QMetaObject::connectSlotsByName(dialog);
    }

    // The 37 items: three groups, the generated-files group inside the first.
    void buildTree()
    {
        auto* compiler = new QTreeWidgetItem(ui.settingsTreeWidget);
        for (int i = 0; i < 5; ++i)
            new QTreeWidgetItem(compiler);
        auto* generated = new QTreeWidgetItem(compiler);
        for (int i = 5; i <= 22; ++i)
            new QTreeWidgetItem(generated);
        new QTreeWidgetItem(compiler);
        new QTreeWidgetItem(compiler);
        auto* encDec = new QTreeWidgetItem(ui.settingsTreeWidget);
        for (int i = 25; i <= 29; ++i)
            new QTreeWidgetItem(encDec);
        for (int i = 30; i <= 33; ++i)
            new QTreeWidgetItem(ui.settingsTreeWidget);
    }
};

void Ui_ProjectSettingsDialog::setupUi(QDialog* dialog)
{
    SettingsFormBuilder{*this, dialog, {}}.build();
}

void Ui_ProjectSettingsDialog::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Project Settings"));
    saveAsDefaultButton->setText(tr("Save as default"));
    saveAsDefaultButton->setToolTip(tr("Save all currently selected settings as the defaults for new projects."));
    okButton->setText(tr("OK"));
    cancelButton->setText(tr("Cancel"));
    applyButton->setText(tr("Apply"));
    helpButton->setText(tr("Help"));

    // Tree labels: the three groups, then the leaves in page order.
    const bool sorting = settingsTreeWidget->isSortingEnabled();
    settingsTreeWidget->setSortingEnabled(false);
    QTreeWidgetItem* compiler = settingsTreeWidget->topLevelItem(0);
    compiler->setText(0, tr("ASN.1 compiler"));
    compiler->child(5)->setText(0, tr("Generated files"));
    settingsTreeWidget->topLevelItem(1)->setText(0, tr("Encoder/decoder"));
    int page = 0;
    for (QTreeWidgetItemIterator it(settingsTreeWidget); *it; ++it) {
        if ((*it)->childCount() == 0 && page < pageCount)
            (*it)->setText(0, tr(pageRows[page++].label));
    }
    settingsTreeWidget->setSortingEnabled(sorting);

    for (int i = 0; i < pageCount; ++i)
        pages[size_t(i)]->setProperty("HelpUrl", tr(QByteArray("Dialogs.html#").append(pageRows[i].helpAnchor).constData()));

    for (int i = 0; i < textRowCount; ++i) {
        const TextRow& row = textRows[i];
        QWidget* w = widget(QLatin1String(row.name));
        if (!w)
            continue;
        if (row.text) {
            const QString text = tr(row.text);
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                button->setText(text);
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                group->setTitle(text);
            else if (auto* label = qobject_cast<QLabel*>(w))
                label->setText(text);
        }
        if (*row.statusTip)
            w->setStatusTip(tr(row.statusTip));
        if (*row.toolTip)
            w->setToolTip(tr(row.toolTip));
    }
    for (int i = 0; i < propertyRowCount; ++i) {
        const PropertyRow& row = propertyRows[i];
        QWidget* w = widget(QLatin1String(row.name));
        if (!w)
            continue;
        const QStringList values = QString::fromLatin1(row.values).split(QLatin1Char('\n'));
        if (row.list) {
            QStringList translated;
            for (const QString& v : values)
                translated << tr(v.toLatin1().constData());
            w->setProperty(row.property, translated);
        } else {
            w->setProperty(row.property, tr(row.values));
        }
    }
    for (const char* name : {"outputPage_csClasses"})
        widget(QLatin1String(name))->setProperty("MinVersionToShow", tr("4.0.0"));
    for (const char* name : {"outputPage_csClassesOld", "outputPage_csEnc", "outputPage_csExtraFiles", "outputPage_csMisc"})
        widget(QLatin1String(name))->setProperty("MaxVersionToShow", tr("3.1.0.1"));
    widget(QStringLiteral("versionListWidget"))->setProperty("ListCommands", QStringList());

    auto* header = widget<QComboBox>(QStringLiteral("headerFileTypeComboBox"));
    header->clear();
    header->addItems({tr("One header file for all type definitions"), tr("Multiple dependent header files"),
                      tr("Multiple autonomous header files"), tr("One shippable header file")});
    auto* cppHeader = widget<QComboBox>(QStringLiteral("cppHeaderFileTypeComboBox"));
    cppHeader->clear();
    cppHeader->addItems({tr("Development header file"), tr("Shippable header file")});

    compatTabWidget->setTabText(0, tr("Compiler Versions"));
    compatTabWidget->setTabText(1, tr("More..."));
    for (const char* name : {"cRad1avivLineEdit", "cppRad1avivLineEdit"})
        widget<QLineEdit>(QLatin1String(name))->setPlaceholderText(tr("<not specified>"));
    widget<QSpinBox>(QStringLiteral("cppGenerateContextBasedNamesSpinBox"))->setSpecialValueText(tr("Unlimited"));
}
