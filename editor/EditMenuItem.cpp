/*
 * A modal dialog that shows one menu entry's properties, lets the user change them and writes them
 * back. ShowEditMenuItem builds the dialog, sets AncestorReach, fills the fields with LoadFrom and
 * shows the reach label. It then runs the dialog or hands it to a caller's callback, and calls
 * WriteBack only if the dialog was accepted. The permission mask lives in Permition, whose low
 * sixteen bits mirror the sixteen level boxes: LoadFrom ticks the boxes from it, and DoCheck, run
 * by the select buttons and by WriteBack, copies the ticks back. Confirm checks the typed texts
 * before it accepts, and THotKeyEdit records a single key combination for the shortcut field.
 */
#include "EditMenuItem.h"

#include "Global.h"
#include "HangulEdit.h"
#include "ScreenFit.h"
#include "Preview.h"
#include "vrelHash.h"
#include "vrelIniFile.h"
#include "vrelMenu.h"
#include "vrelPrompt.h"
#include "vrelShortCut.h"
#include "vrelVisibility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

bool isModifierKey(int key)
{
    // These keys never finish a combination, so the hot-key field keeps recording after them.
    // Key_unknown is counted with them.
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

// Integer of a number field as the dialog reads it; `fallback` for text that
// is no 32-bit integer.
qint32 fieldInteger(const QLineEdit *edit, qint32 fallback)
{
    qint64 value = 0;
    // The text is trimmed before parsing. A value that does not parse, or lies outside -2147483648
    // to 2147483647 (3000000000, for example), gives fallback instead of being cut to 32 bits.
    if (!TVrelIniFile::ParseInteger(edit->text().trimmed(), value) || value < INT32_MIN || value > INT32_MAX)
        return fallback;
    return qint32(value);
}

QCheckBox *newCheck(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit *newEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QComboBox *newList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(items);
    // Drop-down lists are chosen with the mouse or the arrow keys; Tab passes them.
    list->setFocusPolicy(Qt::ClickFocus);
    return list;
}

} // namespace

// ---------------------------------------------------------------------------
// THotKeyEdit

THotKeyEdit::THotKeyEdit(QWidget *parent) : QKeySequenceEdit(parent)
{
    setClearButtonEnabled(true);
    // Room for the longest combination a menu file holds, beside the clear
    // button, so that no part of the text is scrolled out of sight.
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+Alt+Shift+PgDown"));
    setMinimumWidth(text + fontMetrics().height() * 3);
}

void THotKeyEdit::keyPressEvent(QKeyEvent *event)
{
    // Shift and the keypad flag are allowed, so Shift+Tab, which arrives as Backtab with Shift
    // held, still counts as plain.
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == 0;
    // Tab and Backtab move on as in every other field.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && plain) {
        // QWidget's handler is called, not QKeySequenceEdit's, so the key moves the focus as it
        // does for any widget.
        QWidget::keyPressEvent(event);
        return;
    }
    // Unlike plain, alone allows no Shift: Shift+Esc and Shift+Delete go on to the recording
    // below.
    const bool alone = (event->modifiers() & ~Qt::KeypadModifier) == 0;
    // Esc is the dialog's: it cancels, as in every other field.
    if (event->key() == Qt::Key_Escape && alone) {
        // An ignored event goes up to the dialog, where Esc rejects it.
        event->ignore();
        return;
    }
    // Backspace and Delete empty the field: the entry gets no hot key.
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) && alone) {
        clear();
        event->accept();
        return;
    }
    // A new combination replaces the one shown instead of becoming a second step. With Ctrl+S
    // shown, pressing Ctrl+P clears the field at P and records Ctrl+P alone; the Ctrl press before
    // it clears nothing.
    if (!isModifierKey(event->key()) && !keySequence().isEmpty())
        clear();
    QKeySequenceEdit::keyPressEvent(event);
    // One combination is all a hot key holds: recording ends with it, and the
    // field shows it alone rather than waiting for a second one.
    if (!isModifierKey(event->key()) && !keySequence().isEmpty())
        setKeySequence(keySequence());
}

// ---------------------------------------------------------------------------
// TfrmEditMenuItem

TfrmEditMenuItem::TfrmEditMenuItem(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("메뉴 속성 편집"));
    setFont(EditorFont());
    // The order matters: buildLayout creates every widget, setTabOrder chains them, and FormCreate
    // fills the group list and the level captions, which need those widgets.
    buildLayout();
    setTabOrder();
    FormCreate();
}

void TfrmEditMenuItem::buildLayout()
{
    // 속성(&P): the labelled fields, top to bottom.
    auto *properties = new QGroupBox(QStringLiteral("속성(&P)"), this);
    // This single item does not last: FormCreate replaces the list with MenuGroupNames.
    cbGroup = newList(properties, "cbGroup", {QStringLiteral("공통")});
    cbMenuStyle = newList(properties, "cbMenuStyle",
                          {QStringLiteral("일반 메뉴"), QStringLiteral("다른 메뉴 포함"), QStringLiteral("창 메뉴"),
                           QStringLiteral("개별 창")});
    cbRunStyle = newList(properties, "cbRunStyle",
                         {QStringLiteral("아무일도 하지 않음"), QStringLiteral("명령"), QStringLiteral("내부 FORM "),
                          QStringLiteral("외부 모듈"), QStringLiteral("MAP"), QStringLiteral("내부 WEB"),
                          QStringLiteral("외부 WEB"), QStringLiteral("외부 실행프로그램")});
    // Only a choice of the user runs the handler; filling the list does not.
    connect(cbRunStyle, &QComboBox::activated, this, &TfrmEditMenuItem::cbRunStyleChange);
    cbScreenStyle = newList(properties, "cbScreenStyle",
                            {QStringLiteral("MDI Child"), QStringLiteral("일반 폼"), QStringLiteral("모달 폼")});
    // Captions are Korean: the field asks the input method for Hangul.
    eCaption = new THangulEdit(properties);
    eCaption->setObjectName(QStringLiteral("eCaption"));
    eShort = newEdit(properties, "eShort");
    eHint = newEdit(properties, "eHint");
    // Hint and path take focus only by a click, and setTabOrder leaves them out, so Tab passes
    // them by.
    eHint->setFocusPolicy(Qt::ClickFocus);
    cbIcon = newList(properties, "cbIcon",
                     {QStringLiteral("이미지없음"), QStringLiteral("주요화면"), QStringLiteral("내부WEB"),
                      QStringLiteral("외부WEB"), QStringLiteral("신규화면")});
    eTRCode = newEdit(properties, "eTRCode");
    // The filter sees eTRCode's focus-out, and there eTRCodeExit fills an empty module name.
    eTRCode->installEventFilter(this);
    ePath = newEdit(properties, "ePath");
    ePath->setFocusPolicy(Qt::ClickFocus);
    eModule = newEdit(properties, "eModule");
    eFrame = newEdit(properties, "eFrame");
    eTabIndex = newEdit(properties, "eTabIndex");

    auto *form = new QGridLayout(properties);
    form->setVerticalSpacing(3);
    // Each row puts a label and its field in two columns, top to bottom in this order, and the
    // label is the field's buddy.
    const std::pair<const char *, QWidget *> rows[] = {
        {"메뉴그룹", cbGroup},  {"메뉴종류", cbMenuStyle}, {"실행방법", cbRunStyle},   {"화면속성", cbScreenStyle},
        {"메뉴명", eCaption},   {"단축메뉴명", eShort},    {"힌트", eHint},           {"아이콘 종류", cbIcon},
        {"서비스 코드", eTRCode}, {"경로(URL)", ePath},     {"모듈명", eModule},       {"파라메터", eFrame},
        {"탭 번호", eTabIndex},
    };
    int row = 0;
    for (const auto &[label, field] : rows) {
        auto *text = new QLabel(QString::fromUtf8(label), properties);
        text->setBuddy(field);
        form->addWidget(text, row, 0);
        form->addWidget(field, row, 1);
        ++row;
    }
    // The field column takes all the extra width.
    form->setColumnStretch(1, 1);

    // 메뉴옵션(&M): shortcut and numbers on the left, states on the right.
    auto *menuOptions = new QGroupBox(QStringLiteral("메뉴옵션(&M)"), this);
    eShortCut = new THotKeyEdit(menuOptions);
    eShortCut->setObjectName(QStringLiteral("eShortCut"));
    // Any change of the key sequence sets the flag, whether the user made it or setKeySequence
    // did. LoadFrom clears the flag after filling the field, so only a later change counts.
    connect(eShortCut, &QKeySequenceEdit::keySequenceChanged, this, [this] { FHotKeyEdited = true; });
    eGroupIndex = newEdit(menuOptions, "eGroupIndex");
    eTag = newEdit(menuOptions, "eTag");
    cbHidden = newCheck(menuOptions, "cbHidden", QStringLiteral("메뉴 감춤"));
    cbChecked = newCheck(menuOptions, "cbChecked", QStringLiteral("선택상태"));
    cbToogle = newCheck(menuOptions, "cbToogle", QStringLiteral("선택/비선택 반복"));
    cbEnable = newCheck(menuOptions, "cbEnable", QStringLiteral("활성상태"));
    auto *menuGrid = new QGridLayout(menuOptions);
    menuGrid->setVerticalSpacing(3);
    const std::pair<const char *, QWidget *> menuFields[] = {
        {"단축키", eShortCut}, {"그룹번호", eGroupIndex}, {"태그번호", eTag}};
    row = 0;
    for (const auto &[label, field] : menuFields) {
        auto *text = new QLabel(QString::fromUtf8(label), menuOptions);
        text->setBuddy(field);
        menuGrid->addWidget(text, row, 0);
        menuGrid->addWidget(field, row, 1);
        ++row;
    }
    menuGrid->addWidget(cbHidden, 0, 2);
    menuGrid->addWidget(cbChecked, 1, 2);
    menuGrid->addWidget(cbToogle, 2, 2);
    menuGrid->addWidget(cbEnable, 3, 2);
    menuGrid->setColumnStretch(1, 1);
    menuGrid->setColumnMinimumWidth(2, 130);

    // 화면옵션(&S): screen options on the left, caption buttons on the right.
    auto *screenOptions = new QGroupBox(QStringLiteral("화면옵션(&S)"), this);
    cbMulti = newCheck(screenOptions, "cbMulti", QStringLiteral("복수실행 허용"));
    cbMini = newCheck(screenOptions, "cbMini", QStringLiteral("미니로 카운트"));
    cbTop = newCheck(screenOptions, "cbTop", QStringLiteral("항상 위"));
    cbTab = newCheck(screenOptions, "cbTab", QStringLiteral("탭 사용"));
    cbSearch = newCheck(screenOptions, "cbSearch", QStringLiteral("검색 가능"));
    cbHelp = newCheck(screenOptions, "cbHelp", QStringLiteral("도움말"));
    cbSDI = newCheck(screenOptions, "cbSDI", QStringLiteral("독립화면"));
    cbLock = newCheck(screenOptions, "cbLock", QStringLiteral("화면고정"));
    cbZoom = newCheck(screenOptions, "cbZoom", QStringLiteral("화면확대/축소"));
    auto *screenGrid = new QGridLayout(screenOptions);
    screenGrid->setVerticalSpacing(3);
    row = 0;
    // Five boxes go down the first column and four down the second.
    for (QCheckBox *box : {cbMulti, cbMini, cbTop, cbTab, cbSearch})
        screenGrid->addWidget(box, row++, 0);
    row = 0;
    for (QCheckBox *box : {cbHelp, cbSDI, cbLock, cbZoom})
        screenGrid->addWidget(box, row++, 1);

    // 성능옵션
    auto *performance = new QGroupBox(QStringLiteral("성능옵션"), this);
    cbCache = newCheck(performance, "cbCache", QStringLiteral("프로그램 기동시 DLL을 미리 로드함"));
    cbUnLoad = newCheck(performance, "cbUnLoad", QStringLiteral("가비지 콜렉션에서 제외"));
    auto *performanceBox = new QVBoxLayout(performance);
    performanceBox->setSpacing(3);
    performanceBox->addWidget(cbCache);
    performanceBox->addWidget(cbUnLoad);

    // 사용권한(&R): sixteen boxes in four columns of four, the cascade box
    // below them, the select buttons on the right.
    auto *permissions = new QGroupBox(QStringLiteral("사용권한(&R)"), this);
    auto *levelGrid = new QGridLayout;
    levelGrid->setVerticalSpacing(3);
    for (int i = 1; i <= 16; ++i) {
        // The empty name is replaced on the next line. Numbers have two digits: box 3 is named
        // cbLevel03 and labelled Level #03 until InitLevels gives it a group name.
        QCheckBox *box = newCheck(permissions, "", QStringLiteral("Level #%1").arg(i, 2, 10, QLatin1Char('0')));
        box->setObjectName(QStringLiteral("cbLevel%1").arg(i, 2, 10, QLatin1Char('0')));
        cbLevel[size_t(i - 1)] = box;
        // Row (i-1)%4 and column (i-1)/4 fill each column from the top, so box 6 goes to row 1,
        // column 1.
        levelGrid->addWidget(box, (i - 1) % 4, (i - 1) / 4);
    }
    cbPermission = newCheck(permissions, "cbPermission", QStringLiteral("하위 메뉴의 권한도 동일하게 설정"));
    sbSelectAll = new QToolButton(permissions);
    sbSelectAll->setObjectName(QStringLiteral("sbSelectAll"));
    sbSelectAll->setText(QStringLiteral("모두선택(&A)"));
    sbSelectAll->setAutoRaise(true);
    // StrongFocus lets the tool buttons take focus by Tab too, so the tab chain reaches them.
    sbSelectAll->setFocusPolicy(Qt::StrongFocus);
    sbSelectNone = new QToolButton(permissions);
    sbSelectNone->setObjectName(QStringLiteral("sbSelectNone"));
    sbSelectNone->setText(QStringLiteral("모두해제(&U)"));
    sbSelectNone->setAutoRaise(true);
    sbSelectNone->setFocusPolicy(Qt::StrongFocus);
    connect(sbSelectAll, &QToolButton::clicked, this, &TfrmEditMenuItem::sbSelectAllClick);
    connect(sbSelectNone, &QToolButton::clicked, this, &TfrmEditMenuItem::sbSelectNoneClick);
    auto *selectButtons = new QVBoxLayout;
    selectButtons->addWidget(sbSelectAll);
    selectButtons->addWidget(sbSelectNone);
    selectButtons->addStretch();
    auto *permissionLeft = new QVBoxLayout;
    permissionLeft->addLayout(levelGrid);
    // Beside the cascade box, which groups the ticks and the ancestors let through.
    lbReach = new QLabel(permissions);
    lbReach->setObjectName(QStringLiteral("lbReach"));
    lbReach->setWordWrap(true);
    auto *cascadeRow = new QHBoxLayout;
    cascadeRow->addWidget(cbPermission);
    cascadeRow->addWidget(lbReach, 1);
    permissionLeft->addLayout(cascadeRow);
    // Ticking or unticking any box refreshes the reach label.
    for (QCheckBox *box : cbLevel)
        connect(box, &QCheckBox::toggled, this, &TfrmEditMenuItem::ShowReach);
    auto *permissionBox = new QHBoxLayout(permissions);
    permissionBox->addLayout(permissionLeft, 1);
    permissionBox->addLayout(selectButtons);

    btnOK = new QPushButton(QStringLiteral("확인"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Enter in a field presses OK.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // OK goes through Confirm, which accepts only when the texts pass. Cancel rejects at once.
    connect(btnOK, &QPushButton::clicked, this, &TfrmEditMenuItem::Confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(menuOptions);
    rightColumn->addWidget(screenOptions);
    rightColumn->addWidget(performance);
    rightColumn->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(properties, 1);
    top->addLayout(rightColumn, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    // Everything but the buttons scrolls when the screen is too small for it
    // (a small screen, or large scaling): OK and Cancel always stay in view.
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addLayout(top);
    contentLayout->addWidget(permissions);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbContent"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content stretches to fill the area when there is room for all of it.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // The area itself takes no focus: Tab goes from field to field, and keys
    // never land on the frame around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The field that has the focus is always in sight, however it got there:
    // the whole field with a little room around it, not only its cursor.
    connect(qApp, &QApplication::focusChanged, this, [scroll](QWidget *, QWidget *now) {
        // The lambda is connected with the dialog as its context, so it is disconnected when the
        // dialog goes. Focus changes outside the content are ignored.
        if (!now || !scroll->widget()->isAncestorOf(now))
            return;
        // The field's rectangle in content coordinates. For a 200×24 field at (10, 400),
        // ensureVisible gets the centre (110, 412) and margins of 106 and 18.
        const QRect field(now->mapTo(scroll->widget(), QPoint()), now->size());
        constexpr int room = 6;
        scroll->ensureVisible(field.center().x(), field.center().y(), field.width() / 2 + room,
                              field.height() / 2 + room);
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(bottom);
    // At least the classic 693 × 513, and as large as the fields need to be
    // shown whole; never larger than the screen.
    const QMargins margins = layout->contentsMargins();
    // The content hint plus the layout margins, the spacing above the button row and the row's own
    // height.
    const QSize needed = content->sizeHint()
                         + QSize(margins.left() + margins.right(),
                                 margins.top() + margins.bottom() + layout->spacing() + bottom->sizeHint().height());
    // A needed size of 650×700, for example, becomes 693×700.
    const QSize wanted = needed.expandedTo(QSize(693, 513));
    resize(FitOnScreen(QRect(QPoint(), wanted), screen()->availableGeometry()).size());
}

void TfrmEditMenuItem::setTabOrder()
{
    // The combo boxes, hint and path are not in the chain; each has ClickFocus.
    QWidget *const order[] = {eCaption, eShort, eTRCode, eModule, eFrame, eTabIndex, eShortCut, eGroupIndex,
                              eTag, cbHidden, cbChecked, cbToogle, cbEnable, cbMulti, cbMini, cbTop, cbTab,
                              cbSearch, cbHelp, cbSDI, cbLock, cbZoom, cbCache, cbUnLoad};
    QWidget *previous = nullptr;
    // Links each widget after the one before it. The first widget only becomes previous.
    auto chain = [&](QWidget *next) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (QWidget *w : order)
        chain(w);
    // The level boxes join in cbLevel order from 1 to 16, which runs down each column in turn.
    for (QCheckBox *box : cbLevel)
        chain(box);
    chain(cbPermission);
    chain(sbSelectAll);
    chain(sbSelectNone);
    chain(btnOK);
    chain(btnCancel);
}

void TfrmEditMenuItem::FormCreate()
{
    // The group list ends with no choice until LoadFrom picks the entry's group.
    InitLevels();
    cbGroup->clear();
    cbGroup->addItems(MenuGroupNames);
    cbGroup->setCurrentIndex(-1);
}

void TfrmEditMenuItem::InitLevels()
{
    for (int i = 1; i <= 16; ++i) {
        // ALevels is used from 1 to 16, so box i is both ALevels[i] and cbLevel[i-1]. Slot 0 is
        // not set here.
        ALevels[size_t(i)] = cbLevel[size_t(i - 1)];
        // Boxes beyond the list of names keep their Level #nn text: with five names, boxes 6 to 16
        // keep it.
        if (i - 1 < UserGroupNames.size())
            ALevels[size_t(i)]->setText(UserGroupNames.at(i - 1));
    }
}

void TfrmEditMenuItem::LoadFrom(const TMenuCollectionItem &item)
{
    // The first list item equal to the group without regard to letter case.
    int group = -1;
    // If no item matches, group stays -1, and WriteBack then keeps the entry's group.
    for (int i = 0; i < cbGroup->count(); ++i) {
        if (cbGroup->itemText(i).compare(item.Group(), Qt::CaseInsensitive) == 0) {
            group = i;
            break;
        }
    }
    cbGroup->setCurrentIndex(group);
    // The menu and run styles go in directly as list indexes.
    cbMenuStyle->setCurrentIndex(int(item.MenuStyle()));
    cbRunStyle->setCurrentIndex(int(item.RunStyle()));
    // An index outside a list selects nothing.
    cbScreenStyle->setCurrentIndex(item.ScreenStyle() >= 0 && item.ScreenStyle() < cbScreenStyle->count()
                                       ? item.ScreenStyle()
                                       : -1);
    eCaption->setText(item.Caption());
    eShort->setText(item.ShortCaption());
    eHint->setText(item.Hint());
    eTRCode->setText(item.Command());
    // The list is one place ahead of ImageIndex: -1 selects item 0, ImageIndex 2 selects item 3,
    // and values outside the list select nothing.
    cbIcon->setCurrentIndex(item.ImageIndex() >= -1 && item.ImageIndex() + 1 < cbIcon->count()
                                ? item.ImageIndex() + 1
                                : -1);
    ePath->setText(item.Path());
    eModule->setText(item.ModuleName());
    eFrame->setText(item.Parameters());
    eTabIndex->setText(QString::number(item.TabIndex()));
    eShortCut->setKeySequence(TextToShortCut(item.HotKey()));
    // The setKeySequence above counts as an edit through keySequenceChanged. Clearing the flag
    // here means only the user's own changes are written back.
    FHotKeyEdited = false;
    eGroupIndex->setText(QString::number(item.GroupIndex()));
    eTag->setText(QString::number(item.Tag()));
    cbHidden->setChecked(item.Hidden());
    cbChecked->setChecked(item.Checked());
    cbToogle->setChecked(item.Toogle());
    cbEnable->setChecked(item.Enabled());
    // Only the low 16 bits are kept, and bit i-1 ticks box i: a mask of 5 ticks boxes 1 and 3.
    Permition = quint16(item.Permission() & 0xFFFF);
    cbCache->setChecked(item.Cache());
    cbUnLoad->setChecked(item.UnLoad());
    cbMulti->setChecked(item.Options().Contains(soMulti));
    cbMini->setChecked(item.Options().Contains(soMini));
    cbTop->setChecked(item.Options().Contains(soTop));
    cbTab->setChecked(item.Options().Contains(soTab));
    cbSearch->setChecked(item.Search());
    cbHelp->setChecked(item.Buttons().Contains(coHelp));
    cbSDI->setChecked(item.Buttons().Contains(coSDI));
    cbLock->setChecked(item.Buttons().Contains(coLock));
    cbZoom->setChecked(item.Buttons().Contains(coZoom));
    // Each setChecked that changes a box fires toggled, and so ShowReach.
    for (int i = 1; i <= 16; ++i)
        ALevels[size_t(i)]->setChecked(TestBit(Permition, i - 1));
    // The texts as loaded. CheckTexts compares the fields with them.
    FFilled = {item.Caption(), item.ShortCaption(), item.Hint(), item.Command(),
               item.Path(),    item.ModuleName(),   item.Parameters()};
}

QString TfrmEditMenuItem::CheckTexts() const
{
    struct Field {
        const char *Label;
        const char *Property;
        const QLineEdit *Edit;
        const QString &Filled;
    };
    const Field fields[] = {
        {"메뉴명", "Caption", eCaption, FFilled.Caption},
        {"단축메뉴명", "ShortCaption", eShort, FFilled.ShortCaption},
        {"힌트", "Hint", eHint, FFilled.Hint},
        {"서비스 코드", "Command", eTRCode, FFilled.Command},
        {"경로(URL)", "Path", ePath, FFilled.Path},
        {"모듈명", "ModuleName", eModule, FFilled.ModuleName},
        {"파라메터", "Parameters", eFrame, FFilled.Parameters},
    };
    // Texts as they came from the entry were read from a menu file and go
    // back unchanged; only what the user typed needs looking at.
    for (const Field &field : fields) {
        if (field.Edit->text() == field.Filled)
            continue;
        // The first field with a problem ends the check, and its message is returned.
        const QString problem = StoredTextProblem(QString::fromUtf8(field.Label), field.Property, field.Edit->text());
        if (!problem.isEmpty())
            return problem;
    }
    // The chosen group is checked even when unchanged, after all the texts.
    if (cbGroup->currentIndex() >= 0)
        return StoredTextProblem(QStringLiteral("메뉴그룹"), "Group", cbGroup->currentText());
    // An empty result means every check passed.
    return QString();
}

bool TfrmEditMenuItem::Confirm()
{
    const QString problem = CheckTexts();
    if (!problem.isEmpty()) {
        // The dialog stays open with the user's input. The returned false only reaches direct
        // callers, because the clicked signal drops it.
        Prompter().ShowMessage(problem);
        return false;
    }
    accept();
    return true;
}

// Copies every field into item. DoCheck runs first, so Permition holds the boxes' current ticks
// before it is stored.
void TfrmEditMenuItem::WriteBack(TMenuCollectionItem &item, bool &cascade)
{
    // 1.
    DoCheck();
    // 2. A list left without a choice keeps the entry's value.
    if (cbGroup->currentIndex() >= 0)
        item.SetGroup(cbGroup->currentText());
    // No choice (-1) becomes style 0 here, while the group and the screen style keep the entry's
    // value.
    item.SetMenuStyle(TMenuStyle(qMax(0, cbMenuStyle->currentIndex())));
    item.SetRunStyle(TRunStyle(qMax(0, cbRunStyle->currentIndex())));
    if (cbScreenStyle->currentIndex() >= 0)
        item.SetScreenStyle(cbScreenStyle->currentIndex());
    item.SetHidden(cbHidden->isChecked());
    // 3.
    item.SetCaption(eCaption->text());
    item.SetHint(eHint->text());
    item.SetShortCaption(eShort->text());
    item.SetCommand(eTRCode->text());
    // The list item minus one gives back ImageIndex, so item 0 gives -1.
    if (cbIcon->currentIndex() >= 0)
        item.SetImageIndex(cbIcon->currentIndex() - 1);
    item.SetPath(ePath->text());
    item.SetModuleName(eModule->text());
    item.SetParameters(eFrame->text());
    // 4. A shortcut the field could not show stays as it was unless the user
    // set another one.
    item.SetTabIndex(fieldInteger(eTabIndex, 1));
    if (FHotKeyEdited)
        item.SetHotKey(ShortCutToText(eShortCut->keySequence()));
    // If the text is not a 32-bit integer, the tab index falls back to 1 and the group index and
    // tag fall back to 0.
    item.SetGroupIndex(fieldInteger(eGroupIndex, 0));
    item.SetTag(fieldInteger(eTag, 0));
    // 5.
    item.SetChecked(cbChecked->isChecked());
    item.SetToogle(cbToogle->isChecked());
    item.SetEnabled(cbEnable->isChecked());
    // Permition is stored as DoCheck left it.
    item.SetPermission(Permition);
    item.SetCache(cbCache->isChecked());
    item.SetUnLoad(cbUnLoad->isChecked());
    // 6. coShare has no box: it stays as the entry had it.
    TScreenOptions options;
    // The options start empty, so only the four boxes decide what is in them.
    if (cbMulti->isChecked())
        options.Include(soMulti);
    if (cbMini->isChecked())
        options.Include(soMini);
    if (cbTop->isChecked())
        options.Include(soTop);
    if (cbTab->isChecked())
        options.Include(soTab);
    item.SetOptions(options);
    item.SetSearch(cbSearch->isChecked());
    TCaptionButtons buttons;
    // coShare is read from the item before SetButtons replaces the whole set.
    if (item.Buttons().Contains(coShare))
        buttons.Include(coShare);
    if (cbHelp->isChecked())
        buttons.Include(coHelp);
    if (cbSDI->isChecked())
        buttons.Include(coSDI);
    if (cbLock->isChecked())
        buttons.Include(coLock);
    if (cbZoom->isChecked())
        buttons.Include(coZoom);
    item.SetButtons(buttons);
    // 7.
    cascade = cbPermission->isChecked();
}

void TfrmEditMenuItem::cbRunStyleChange(int index)
{
    // The chosen list index is compared with run-style values. For these four, the screen and
    // caption-button boxes are unticked; cbSearch and the performance boxes keep their state.
    if (index == rsNone || index == rsCommand || index == rsForm || index == rsExplorer) {
        for (QCheckBox *box : {cbMulti, cbMini, cbTop, cbTab, cbHelp, cbSDI, cbLock, cbZoom})
            box->setChecked(false);
    }
}

void TfrmEditMenuItem::eTRCodeExit()
{
    // Leaving the service-code field copies its text into the module name only while the module
    // name is empty; a module name already there is kept.
    if (eModule->text().isEmpty())
        eModule->setText(eTRCode->text());
}

void TfrmEditMenuItem::sbSelectAllClick()
{
    // Each box that changes fires ShowReach. DoCheck then brings Permition up to date at once
    // instead of waiting for WriteBack.
    for (int i = 1; i <= 16; ++i)
        ALevels[size_t(i)]->setChecked(true);
    DoCheck();
}

void TfrmEditMenuItem::sbSelectNoneClick()
{
    for (int i = 1; i <= 16; ++i)
        ALevels[size_t(i)]->setChecked(false);
    DoCheck();
}

void TfrmEditMenuItem::DoCheck()
{
    // Each bit is set or cleared, so the low 16 bits of Permition match the ticks exactly, box i
    // to bit i-1.
    for (int i = 1; i <= 16; ++i) {
        if (ALevels[size_t(i)]->isChecked())
            SetBit(Permition, i - 1);
        else
            ClearBit(Permition, i - 1);
    }
}

void TfrmEditMenuItem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Whatever opened the dialog, typing names the entry: the caption has the
    // focus with its whole text selected, so the first key replaces it.
    eCaption->setFocus(Qt::TabFocusReason);
    // Selecting the whole text makes the first key typed replace it.
    eCaption->selectAll();
}

bool TfrmEditMenuItem::eventFilter(QObject *watched, QEvent *event)
{
    // Only eTRCode is filtered, and the event always goes on to the base, so the field still gets
    // its focus-out.
    if (watched == eTRCode && event->type() == QEvent::FocusOut)
        eTRCodeExit();
    return QDialog::eventFilter(watched, event);
}

void TfrmEditMenuItem::ShowReach()
{
    // The ticks are read from the boxes, not from Permition, so the label follows ticks that
    // DoCheck has not copied yet.
    quint16 ticked = 0;
    for (int i = 0; i < 16; ++i)
        if (cbLevel[size_t(i)]->isChecked())
            SetBit(ticked, i);
    const quint16 reach = NarrowReach(AncestorReach, ticked);
    QString text = QStringLiteral("이 메뉴에 닿는 그룹: %1").arg(UserGroupsText(reach));
    // The note is added only when NarrowReach left out some ticked group.
    if (reach != ticked)
        text += QStringLiteral(" (상위 메뉴가 허용하는 그룹만)");
    lbReach->setText(text);
}

bool ShowEditMenuItem(TMenuCollectionItem &item, bool &cascade, QWidget *parent,
                      const std::function<void(TfrmEditMenuItem &)> &interact, quint16 ancestorReach)
{
    TfrmEditMenuItem dialog(parent);
    // AncestorReach is set before LoadFrom, because ticking boxes there runs ShowReach, which
    // reads it.
    dialog.AncestorReach = ancestorReach;
    dialog.LoadFrom(item);
    // Called directly, because toggled fires only for boxes whose state changes: an entry with no
    // ticks would otherwise leave the label empty.
    dialog.ShowReach();
    if (interact) {
        // The callback runs in place of centring and exec, and the result it leaves the dialog
        // with decides what happens next.
        interact(dialog);
    } else {
        // Centred on the screen, not on the main window.
        const QRect available = dialog.screen()->availableGeometry();
        // The available area's centre minus the dialog's own centre gives the top-left that
        // centres the dialog.
        dialog.move(FitOnScreen(QRect(available.center() - dialog.rect().center(), dialog.size()), available)
                        .topLeft());
        dialog.exec();
    }
    // Unless the dialog was accepted, item and cascade are left untouched.
    if (dialog.result() != QDialog::Accepted)
        return false;
    dialog.WriteBack(item, cascade);
    return true;
}
