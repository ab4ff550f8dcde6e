/*
 * Builds and runs the settings dialog: sixteen user-group boxes and names, an ordered editable
 * list of menu groups with a default-group combo, and the module folder and prefix used for
 * checks. FormCreate loads the widgets from the global settings once every page exists. Clicks on
 * the boxes change only the working mask Level. OK runs ApplyConfig, which copies Level and the
 * widgets into the globals and writes the settings file, then accepts. Cancel rejects, and since
 * all edits live in the widgets and Level until ApplyConfig, the globals are left as they were.
 */
#include "Config.h"

#include "Global.h"
#include "HangulEdit.h"
#include "vrelHash.h"
#include "vrelIniFile.h"
#include "vrelPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmConfig::TfrmConfig(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("환경설정"));
    setFont(EditorFont());
    setFixedSize(587, 349);

    PageControl1 = new QTabWidget(this);
    auto *userGroups = new QWidget;
    auto *grid = new QGridLayout(userGroups);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Two columns of eight pairs: n = 1..8 fill rows 0..7 at grid columns 0 and 1, n = 9..16 the
    // same rows at columns 3 and 4. For example, n = 10 goes to row 1, column 3.
    for (int n = 1; n <= 16; ++n) {
        QCheckBox *box = new QCheckBox(userGroups);
        box->setObjectName(QStringLiteral("C%1").arg(n));
        // The tag is the bit index that ChangeDefault sets or clears.
        box->setProperty("tag", n - 1);
        QLineEdit *name = new THangulEdit(userGroups);
        name->setObjectName(QStringLiteral("N%1").arg(n));
        const int row = (n - 1) % 8;
        const int column = (n - 1) / 8 * 3; // a gap column between the two halves
        grid->addWidget(box, row, column, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(name, row, column + 1);
        C[n - 1] = box;
        N[n - 1] = name;
        // clicked fires only on a user action, not on setChecked, so FormCreate loading the boxes
        // does not flip Level's bits a second time.
        connect(box, &QCheckBox::clicked, this, [this, box] { ChangeDefault(box); });
    }
    // Only the name columns widen. Stretching the empty row 8 keeps the eight rows packed at the
    // top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 24);
    grid->setRowStretch(8, 1);
    PageControl1->addTab(userGroups, QStringLiteral("사용자그룹"));
    PageControl1->addTab(createMenuGroupPage(), QStringLiteral("메뉴그룹"));
    PageControl1->addTab(createCheckPage(), QStringLiteral("검사"));

    Button1 = new QPushButton(QStringLiteral("확인"), this);
    Button2 = new QPushButton(QStringLiteral("취소"), this);
    Button1->setDefault(true);
    // A file that cannot be written is reported; the dialog still closes,
    // because the new values are already in use for the rest of the run.
    connect(Button1, &QPushButton::clicked, this, [this] {
        ApplyConfig();
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The dialog opens at the first name, ready for typing, not on the tabs.
    N[0]->setFocus();

    // Comes last because it writes into widgets from every page.
    FormCreate();
}

QWidget *TfrmConfig::createCheckPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    eModuleDir = new QLineEdit(page);
    eModuleDir->setObjectName(QStringLiteral("eModuleDir"));
    eModuleDir->setPlaceholderText(QStringLiteral("비워 두면 모듈 파일은 검사하지 않습니다"));
    auto *browse = new QPushButton(QStringLiteral("찾아보기(&B)..."), page);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The folder dialog opens at the folder already typed; cancelling it returns an empty
        // string, which leaves the field alone.
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("모듈 폴더"), eModuleDir->text());
        if (!dir.isEmpty())
            eModuleDir->setText(QDir::toNativeSeparators(dir));
    });
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(eModuleDir, 1);
    dirRow->addWidget(browse);
    // Labels of their own, each with the field its access key goes to: a
    // row of several widgets has no field for the form to give it.
    auto *dirLabel = new QLabel(QStringLiteral("모듈 폴더(&M):"), page);
    dirLabel->setBuddy(eModuleDir);
    form->addRow(dirLabel, dirRow);
    eModulePrefix = new QLineEdit(page);
    eModulePrefix->setObjectName(QStringLiteral("eModulePrefix"));
    auto *prefixLabel = new QLabel(QStringLiteral("모듈 이름 앞부분(&P):"), page);
    prefixLabel->setBuddy(eModulePrefix);
    form->addRow(prefixLabel, eModulePrefix);
    return page;
}

QWidget *TfrmConfig::createMenuGroupPage()
{
    auto *page = new QWidget;
    lbMenuGroups = new QListWidget(page);
    lbMenuGroups->setObjectName(QStringLiteral("lbMenuGroups"));
    auto *listLabel = new QLabel(QStringLiteral("메뉴그룹 목록(&L):"), page);
    listLabel->setBuddy(lbMenuGroups);
    const auto button = [page](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), page);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btGroupAdd = button("btGroupAdd", "추가(&A)");
    btGroupRemove = button("btGroupRemove", "삭제(&D)");
    btGroupUp = button("btGroupUp", "위로(&U)");
    btGroupDown = button("btGroupDown", "아래로(&W)");
    cbDefaultGroup = new QComboBox(page);
    cbDefaultGroup->setObjectName(QStringLiteral("cbDefaultGroup"));
    cbDefaultGroup->setEditable(true);
    cbDefaultGroup->setToolTip(QStringLiteral("새로 추가하거나 복사한 메뉴가 받는 메뉴그룹"));
    auto *defaultLabel = new QLabel(QStringLiteral("새 메뉴의 그룹(&N):"), page);
    defaultLabel->setBuddy(cbDefaultGroup);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btGroupAdd, btGroupRemove, btGroupUp, btGroupDown})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *grid = new QGridLayout(page);
    grid->addWidget(listLabel, 0, 0, 1, 2);
    grid->addWidget(lbMenuGroups, 1, 0);
    grid->addLayout(buttons, 1, 1);
    auto *defaultRow = new QHBoxLayout;
    defaultRow->addWidget(defaultLabel);
    defaultRow->addWidget(cbDefaultGroup, 1);
    grid->addLayout(defaultRow, 2, 0, 1, 2);

    connect(btGroupAdd, &QPushButton::clicked, this, [this] {
        auto *item = new QListWidgetItem(QStringLiteral("새 그룹"));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // With no current row, currentRow is -1 and the new group goes first; otherwise it goes
        // just after the current one.
        const int row = lbMenuGroups->currentRow() + 1;
        lbMenuGroups->insertItem(row, item);
        lbMenuGroups->setCurrentItem(item);
        lbMenuGroups->editItem(item);
    });
    connect(btGroupRemove, &QPushButton::clicked, this, [this] {
        // With no current row, takeItem(-1) returns null, and deleting null does nothing.
        delete lbMenuGroups->takeItem(lbMenuGroups->currentRow());
    });
    const auto move = [this](int by) {
        const int row = lbMenuGroups->currentRow();
        // The bounds check makes Up on the first row and Down on the last row do nothing.
        if (row < 0 || row + by < 0 || row + by >= lbMenuGroups->count())
            return;
        // Taking and reinserting the item emits rowsRemoved and then rowsInserted, and each one
        // refreshes the combo through offerGroups.
        QListWidgetItem *item = lbMenuGroups->takeItem(row);
        lbMenuGroups->insertItem(row + by, item);
        lbMenuGroups->setCurrentItem(item);
    };
    connect(btGroupUp, &QPushButton::clicked, this, [move] { move(-1); });
    connect(btGroupDown, &QPushButton::clicked, this, [move] { move(1); });
    // The default group is chosen from the list or typed.
    connect(lbMenuGroups->model(), &QAbstractItemModel::dataChanged, this, &TfrmConfig::offerGroups);
    connect(lbMenuGroups->model(), &QAbstractItemModel::rowsInserted, this, &TfrmConfig::offerGroups);
    connect(lbMenuGroups->model(), &QAbstractItemModel::rowsRemoved, this, &TfrmConfig::offerGroups);
    connect(lbMenuGroups->model(), &QAbstractItemModel::rowsMoved, this, &TfrmConfig::offerGroups);
    return page;
}

QStringList TfrmConfig::MenuGroups() const
{
    QStringList groups;
    for (int i = 0; i < lbMenuGroups->count(); ++i)
        groups << lbMenuGroups->item(i)->text().trimmed();
    // Names are trimmed first, so a name of spaces is dropped as blank. Duplicates are kept.
    groups.removeAll(QString());
    return groups;
}

void TfrmConfig::offerGroups()
{
    const QString chosen = cbDefaultGroup->currentText();
    // The blocker keeps clear and addItem from emitting the combo's signals while it is rebuilt.
    const QSignalBlocker quiet(cbDefaultGroup);
    cbDefaultGroup->clear();
    // The empty first choice lets the default be no group.
    cbDefaultGroup->addItem(QString());
    cbDefaultGroup->addItems(MenuGroups());
    // The combo is editable, so the text shown before the rebuild comes back even when it is no
    // longer in the list.
    cbDefaultGroup->setCurrentText(chosen);
}

void TfrmConfig::FormCreate()
{
    eModuleDir->setText(ModuleDirectory);
    eModulePrefix->setText(ModulePrefix);
    // Each item added below emits rowsInserted, so offerGroups runs once per group and then once
    // more.
    lbMenuGroups->clear();
    for (const QString &group : MenuGroupNames) {
        auto *item = new QListWidgetItem(group, lbMenuGroups);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    offerGroups();
    // Set after offerGroups, which would otherwise bring back whatever text the combo showed
    // before.
    cbDefaultGroup->setCurrentText(DefaultMenuGroup);
    // Only the low sixteen bits are shown: with DefaultPermission 0x10005, Level is 5 and boxes C1
    // and C3 start checked.
    Level = quint16(DefaultPermission & 0xFFFF);
    for (int n = 1; n <= 16; ++n) {
        C[n - 1]->setChecked(TestBit(Level, n - 1));
        // Names missing from the settings leave their fields blank.
        N[n - 1]->setText(n - 1 < UserGroupNames.size() ? UserGroupNames.at(n - 1) : QString());
    }
}

void TfrmConfig::ChangeDefault(QCheckBox *box)
{
    const int tag = box->property("tag").toInt();
    if (box->isChecked())
        SetBit(Level, tag);
    else
        ClearBit(Level, tag);
}

bool TfrmConfig::ApplyConfig()
{
    DefaultPermission = Level;
    UserGroupNames.clear();
    // All sixteen names are stored, blank ones too, so name i stays matched to bit i.
    for (QLineEdit *name : N)
        UserGroupNames.append(name->text());
    ModuleDirectory = eModuleDir->text().trimmed();
    ModulePrefix = eModulePrefix->text().trimmed();
    // The menu groups are written only when they changed: a file that has
    // none gets no section for them.
    const QStringList groups = MenuGroups();
    const QString defaultGroup = cbDefaultGroup->currentText().trimmed();
    // The comparison is made before the new values are assigned.
    const bool groupsChanged = groups != MenuGroupNames || defaultGroup != DefaultMenuGroup;
    MenuGroupNames = groups;
    DefaultMenuGroup = defaultGroup;
    // The globals are already assigned above, so a failed write leaves them in use. A throw from
    // SaveSettings skips the two writes after it.
    try {
        SaveSettings();
        SaveCheckSettings();
        if (groupsChanged)
            SaveMenuGroupSettings();
    } catch (const EVrelError &e) {
        Prompter().ShowError(e.Message());
        return false;
    }
    return true;
}

void ShowConfig(QWidget *parent)
{
    TfrmConfig dialog(parent);
    // The result of exec is not used: on OK, ApplyConfig has already stored and written
    // everything.
    dialog.exec();
}
