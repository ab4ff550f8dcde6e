#include "DemoMenu.h"

#include "vrelMenu.h"

namespace {

// Window kinds of a screen entry (ScreenStyle).
enum : int { kMdiChild = 0, kOwnWindow = 1, kDialog = 2 };

class TDemoWriter {
public:
    explicit TDemoWriter(TMenuCollection &menu) : FMenu(menu) {}

    // A top-level entry with `children` entries below it.
    TMenuCollectionItem &Top(const QString &caption, int children)
    {
        FTop = caption;
        TMenuCollectionItem &e = entry(caption);
        e.SetRunStyle(rsNone);
        e.SetCount(children);
        return e;
    }

    TMenuCollectionItem &Screen(const QString &caption, const QString &code, int style,
                                const QString &hotKey, const QString &hint)
    {
        TMenuCollectionItem &e = entry(caption);
        e.SetCommand(code);
        e.SetModuleName(code);
        e.SetRunStyle(rsDLL);
        e.SetScreenStyle(style);
        e.SetHotKey(hotKey);
        e.SetHint(hint);
        return e;
    }

    // A screen module opened as a screen of its own code (rsMap): the module
    // that holds `frame`, with this entry's code, position file and style.
    TMenuCollectionItem &MappedScreen(const QString &caption, const QString &code, const QString &module,
                                      const QString &frame, int style, const QString &hint)
    {
        TMenuCollectionItem &e = entry(caption);
        e.SetCommand(code);
        e.SetModuleName(module);
        e.SetParameters(frame);
        e.SetRunStyle(rsMap);
        e.SetScreenStyle(style);
        e.SetHint(hint);
        return e;
    }

    // A command of the application: the host sends the link `command` from
    // the active screen to the screens of `receiver`, with one parameter.
    TMenuCollectionItem &Link(const QString &caption, const QString &code, const QString &command,
                              const QString &receiver, const QString &parameter, const QString &hotKey,
                              const QString &hint)
    {
        TMenuCollectionItem &e = entry(caption);
        e.SetCommand(code);
        e.SetShortCaption(command);
        e.SetParameters(receiver + u':' + parameter);
        e.SetRunStyle(rsCommand);
        e.SetHotKey(hotKey);
        e.SetHint(hint);
        return e;
    }

    // An entry of another run style with a path and parameters.
    TMenuCollectionItem &Run(const QString &caption, const QString &code, TRunStyle style, const QString &path,
                             const QString &parameters, const QString &hint)
    {
        TMenuCollectionItem &e = entry(caption);
        e.SetCommand(code);
        e.SetRunStyle(style);
        e.SetScreenStyle(kMdiChild);
        e.SetPath(path);
        e.SetParameters(parameters);
        e.SetHint(hint);
        return e;
    }

    void Separator()
    {
        TMenuCollectionItem &e = entry(QStringLiteral("-"));
        e.SetButtons({});
        e.SetOptions({});
    }

    void WindowList(const QString &caption)
    {
        TMenuCollectionItem &e = entry(caption);
        e.SetMenuStyle(msWindows);
        e.SetRunStyle(rsNone);
    }

private:
    // A new entry as the editor makes one, granted to every user group.
    TMenuCollectionItem &entry(const QString &caption)
    {
        TMenuCollectionItem &e = *FMenu.Add();
        e.SetCaption(caption);
        e.SetPermission(65535);
        e.SetTop(FTop);
        return e;
    }

    TMenuCollection &FMenu;
    QString FTop;
};

} // namespace

void BuildDemoMenu(TMenuCollection &menu)
{
    // The user groups of the demo users (DemoUsers.h): 관리자 may open
    // everything, 영업 the customers' screens and the links, 조회 the
    // customer list only; entries for all keep every group's bit. Every
    // entry has a code of its own, so that each variant of a screen keeps
    // its own position file.
    constexpr int kAdmin = 0x0001, kSales = 0x0002;
    TDemoWriter w(menu);
    w.Top(QStringLiteral("고객관리"), 5);
    w.Screen(QStringLiteral("[1000] 고객리스트"), QStringLiteral("1000"), kMdiChild, QStringLiteral("Ctrl+1"),
             QStringLiteral("고객 목록 화면을 엽니다"));
    w.Screen(QStringLiteral("[1010] 신규고객 등록"), QStringLiteral("1010"), kMdiChild, QStringLiteral("Ctrl+2"),
             QStringLiteral("신규고객 등록 화면을 엽니다"))
        .SetPermission(kAdmin | kSales);
    w.Separator();
    w.MappedScreen(QStringLiteral("[1001] 고객리스트 (별도 창)"), QStringLiteral("1001"), QStringLiteral("1000"),
                   QStringLiteral("CUSTLIST"), kOwnWindow, QStringLiteral("고객 목록 화면을 별도 창으로 엽니다"))
        .SetPermission(kAdmin);
    w.MappedScreen(QStringLiteral("[1011] 신규고객 등록 (대화상자)"), QStringLiteral("1011"), QStringLiteral("1010"),
                   QStringLiteral("CUSTREG"), kDialog, QStringLiteral("신규고객 등록 화면을 대화상자로 엽니다"))
        .SetPermission(kAdmin);
    w.Top(QStringLiteral("링크"), 2).SetPermission(kAdmin | kSales);
    w.Link(QStringLiteral("고객 선택 보내기 (1000 → 1010)"), QStringLiteral("L1010"), QStringLiteral("고객선택"),
           QStringLiteral("1010"), QStringLiteral("고객번호=1001"), QStringLiteral("Ctrl+L"),
           QStringLiteral("고객리스트에서 고른 고객을 신규고객 등록 화면에 보냅니다"))
        .SetPermission(kAdmin | kSales);
    w.Link(QStringLiteral("등록 결과 돌려주기 (1010 → 1000)"), QStringLiteral("L1000"), QStringLiteral("등록결과"),
           QStringLiteral("1000"), QStringLiteral("등록결과=완료"), QStringLiteral("Ctrl+R"),
           QStringLiteral("신규고객 등록 화면의 결과를 고객리스트에 돌려줍니다"))
        .SetPermission(kAdmin | kSales);
    w.Top(QStringLiteral("도구"), 4);
    w.Run(QStringLiteral("[9100] 작업 메모"), QStringLiteral("9100"), rsForm, QString(), QString(),
          QStringLiteral("프로그램에 등록된 양식을 엽니다"));
    w.Run(QStringLiteral("도움말 (프로그램 안에서)"), QStringLiteral("W0001"), rsURL, QStringLiteral("demo-help.html"),
          QString(), QStringLiteral("메뉴 파일 옆의 도움말 페이지를 프로그램 안에서 엽니다"));
    w.Run(QStringLiteral("도움말 (브라우저에서)"), QStringLiteral("W0002"), rsExplorer, QStringLiteral("demo-help.html"),
          QString(), QStringLiteral("메뉴 파일 옆의 도움말 페이지를 브라우저에서 엽니다"));
    w.Run(QStringLiteral("메뉴 편집기로 이 메뉴 열기"), QStringLiteral("P0001"), rsApplication,
          QStringLiteral("Brenvik"), QStringLiteral("demo.dat"),
          QStringLiteral("메뉴 편집기를 따로 실행합니다. 저장하면 이 창의 메뉴가 바로 바뀝니다"))
        .SetPermission(kAdmin);
    w.Top(QStringLiteral("창"), 1);
    w.WindowList(QStringLiteral("열린 화면"));
}

void WriteDemoMenu(const QString &fileName)
{
    TMenuCollection menu;
    menu.SetSaveMode(smText);
    BuildDemoMenu(menu);
    menu.SaveToFile(fileName);
}
