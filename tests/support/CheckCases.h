// Small menu definitions, one per finding of the checks, shared by the
// editor's problem-list test and the vrelmenu check test: both must find the
// same things in them. A definition is an outline as in EditorWindow.h
// ("A(A1=1000,A2=1010),B"), then properties set on entries by their caption.
#pragma once

#include "MenuFixture.h"
#include "vrelMenu.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

// One row of the check table: the outline builds the entries, Adjust sets hot keys and permissions
// afterwards, and Findings lists what both checkers must report, in the same order.
struct CheckCase {
    QString Outline;
    // Sets further properties; entries are found by caption.
    std::function<void(TMenuCollection &)> Adjust;
    // Expected findings in order: the caption of the entry and a part of the text.
    QList<std::pair<QString, QString>> Findings;
};
// Lets QTest::addColumn<CheckCase> and QFETCH carry a whole case in one data row.
Q_DECLARE_METATYPE(CheckCase)

// Settings that name the first two user groups; the checks name groups by them.
inline const QByteArray kCheckSettings = "\xEF\xBB\xBF[PERMITION]\r\nCOUNT=2\r\nNAME01=영업\r\nNAME02=회계\r\n";

// The module folder of the cases: it holds the libraries of screens 1000 and 1010.
inline void makeCheckModuleDir(const QString &dir)
{
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    QDir().mkpath(dir);
    // Each file is created empty and closed when f leaves scope; only its presence matters, so
    // "module library missing" names tr1020.so, which is absent.
    for (const char *name : {"tr1000.so", "tr1010.so"}) {
        QFile f(QDir(dir).filePath(QLatin1StringView(name)));
        f.open(QIODevice::WriteOnly);
    }
}

// Linear search over the flat collection; with a repeated caption the first entry wins.
inline TMenuCollectionItem &entryNamed(TMenuCollection &items, const QString &caption)
{
    for (qsizetype i = 0; i < items.Count(); ++i)
        if (items.Items(i)->Caption() == caption)
            return *items.Items(i);
    // qFatal aborts the run, so a misspelt caption in a case fails at once instead of adjusting
    // the wrong entry.
    qFatal("no entry %s", qPrintable(caption));
}

// Writes the case's definition as a plain menu file.
inline void writeCheckCase(const CheckCase &c, const QString &fileName)
{
    // The outline is read one character at a time: text gathers in word until '(', ')' or ',' ends
    // it, and open is the stack of entries whose children are being read.
    TMenuCollection items;
    std::vector<TMenuCollectionItem *> open;
    QString word;
    // flush splits the word at its first '=': the caption comes before it, and the command is all
    // that follows, so "등록=../1000" gets the command "../1000". The entry also counts as one more
    // child of the innermost open entry.
    auto flush = [&] {
        // An empty word is skipped, so "),B" after a closing parenthesis adds no blank entry; "-"
        // is a word and becomes an entry captioned "-".
        if (word.isEmpty())
            return;
        TMenuCollectionItem &entry = addEntry(items, word.section(u'=', 0, 0));
        if (word.contains(u'='))
            entry.SetCommand(word.section(u'=', 1));
        if (!open.empty())
            open.back()->SetCount(open.back()->Count() + 1);
        word.clear();
    };
    for (QChar ch : c.Outline) {
        if (ch == u'(') {
            flush();
            // The entry just flushed, the last in items, becomes the parent: for
            // "A(A1=1000,A2=1010),B", A is pushed, A1 and A2 raise its Count to 2, ')' pops it and
            // B is top level.
            open.push_back(items.Items(items.Count() - 1));
        } else if (ch == u')') {
            flush();
            open.pop_back();
        } else if (ch == u',') {
            flush();
        } else {
            word += ch;
        }
    }
    // The last word has no separator after it, so it is flushed here.
    flush();
    // Adjust runs only once the whole tree exists, so it can find any entry by caption.
    if (c.Adjust)
        c.Adjust(items);
    writeMenuFile(items, fileName);
}

// The table: the name of each row and its case.
inline QList<std::pair<const char *, CheckCase>> checkCases()
{
    // set turns a caption and an edit into an adjuster that looks the entry up when it runs; the
    // caption is converted to QString once and captured by value.
    auto set = [](const char *caption, std::function<void(TMenuCollectionItem &)> f) {
        return [caption = QString::fromUtf8(caption), f](TMenuCollection &items) { f(entryNamed(items, caption)); };
    };
    // both runs two adjusters in order; nesting it combines three or more.
    auto both = [](std::function<void(TMenuCollection &)> a, std::function<void(TMenuCollection &)> b) {
        return [a, b](TMenuCollection &items) {
            a(items);
            b(items);
        };
    };
    using E = TMenuCollectionItem;
    // The expected texts treat permissions as bits over the two groups named in kCheckSettings: 1
    // and 3 share 영업, 1 and 2 share none, 3 and 3 share 영업 and 회계. "Ctrl+K" and "ctrl+k" are
    // expected to clash, and "주문 &R" is not a sibling of "등록 &R", so only "조회 &r" is reported.
    return {
        {"clean", {u"고객 &C(등록 &R=1000,조회 &S=1010),-,창 &W"_qs,
                   both(set("등록 &R", [](E &e) { e.SetHotKey(u"Ctrl+R"_qs); }),
                        set("조회 &S", [](E &e) { e.SetHotKey(u"Ctrl+S"_qs); })),
                   {}}},
        {"same code twice", {u"고객(등록=1000,조회=1000)"_qs, {}, {{u"조회"_qs, u"화면 코드 1000을(를) 앞의 \"등록\"도 씁니다"_qs}}}},
        {"module library missing", {u"고객(등록=1000,주문=1020)"_qs, {}, {{u"주문"_qs, u"모듈 파일 tr1020.so이(가) 모듈 폴더"_qs}}}},
        {"code with ..", {u"고객(등록=../1000)"_qs, {}, {{u"등록"_qs, u"화면 코드 \"../1000\"은(는) 로더가 거부합니다"_qs}}}},
        {"code with a blank", {u"고객(등록=10 00)"_qs, {}, {{u"등록"_qs, u"화면 코드 \"10 00\"은(는) 로더가 거부합니다"_qs}}}},
        {"hot key twice for one group",
         {u"고객(등록=1000,조회=1010)"_qs,
          both(set("등록", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(1); }),
               set("조회", [](E &e) { e.SetHotKey(u"ctrl+k"_qs); e.SetPermission(3); })),
          {{u"조회"_qs, u"단축키 Ctrl+K을(를) \"등록\"도 씁니다: 두 메뉴를 다 보는 사용자 그룹 영업"_qs}}}},
        {"hot key twice for different groups",
         {u"고객(등록=1000,조회=1010)"_qs,
          both(set("등록", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(1); }),
               set("조회", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(2); })),
          {}}},
        {"hot key of one entry clashing with two",
         {u"고객(등록=1000,조회=1010,수정)"_qs,
          both(both(set("등록", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(1); }),
                    set("조회", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(2); })),
               set("수정", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(3); })),
          {{u"수정"_qs, u"단축키 Ctrl+K을(를) \"등록\"도 씁니다: 두 메뉴를 다 보는 사용자 그룹 영업"_qs},
           {u"수정"_qs, u"단축키 Ctrl+K을(를) \"조회\"도 씁니다: 두 메뉴를 다 보는 사용자 그룹 회계"_qs}}}},
        {"hot key of one entry clashing for different groups",
         {u"고객(등록=1000,조회=1010,수정)"_qs,
          both(both(set("등록", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(3); }),
                    set("조회", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(1); })),
               set("수정", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(3); })),
          {{u"조회"_qs, u"단축키 Ctrl+K을(를) \"등록\"도 씁니다: 두 메뉴를 다 보는 사용자 그룹 영업"_qs},
           {u"수정"_qs, u"단축키 Ctrl+K을(를) \"등록\"도 씁니다: 두 메뉴를 다 보는 사용자 그룹 영업, 회계"_qs}}}},
        {"access key twice among siblings",
         {u"고객 &C(등록 &R=1000,조회 &r=1010),주문 &R"_qs, {},
          {{u"조회 &r"_qs, u"접근 키 &R을(를) 같은 메뉴의 \"등록 &R\"도 씁니다"_qs}}}},
        {"permission 0", {u"고객(등록=1000)"_qs, set("등록", [](E &e) { e.SetPermission(0); }),
                          {{u"등록"_qs, u"권한이 0이어서 어느 사용자 그룹도"_qs}}}},
        {"no group shared with the parent",
         {u"고객(등록=1000(상세=1010))"_qs,
          both(set("고객", [](E &e) { e.SetPermission(3); }),
               both(set("등록", [](E &e) { e.SetPermission(1); }), set("상세", [](E &e) { e.SetPermission(2); }))),
          {{u"상세"_qs, u"허용한 그룹(회계)이 상위 메뉴 \"등록\"까지 볼 수 있는 그룹(영업)과 겹치지 않아"_qs}}}},
        {"same code three times",
         {u"고객(등록=1000,조회=1000,수정=1000)"_qs, {},
          {{u"조회"_qs, u"화면 코드 1000을(를) 앞의 \"등록\"도 씁니다"_qs},
           {u"수정"_qs, u"화면 코드 1000을(를) 앞의 \"등록\"도 씁니다"_qs}}}},
        {"findings of several checks in entry order",
         {u"고객(등록=1000,조회=1010,수정=1000)"_qs,
          both(set("등록", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(1); }),
               both(set("조회", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(1); }),
                    set("수정", [](E &e) { e.SetHotKey(u"Ctrl+K"_qs); e.SetPermission(1); }))),
          {{u"조회"_qs, u"단축키 Ctrl+K을(를) \"등록\"도 씁니다: 두 메뉴를 다 보는 사용자 그룹 영업"_qs},
           {u"수정"_qs, u"화면 코드 1000을(를) 앞의 \"등록\"도 씁니다"_qs},
           {u"수정"_qs, u"단축키 Ctrl+K을(를) \"등록\"도 씁니다"_qs}}}},
    };
}

// The case of the table with the name `name`.
inline CheckCase checkCase(const char *name)
{
    // The whole table is rebuilt on each call and searched by row name; an unknown name aborts the
    // run through qFatal.
    for (const auto &[rowName, c] : checkCases())
        if (qstrcmp(rowName, name) == 0)
            return c;
    qFatal("no check case %s", name);
}
