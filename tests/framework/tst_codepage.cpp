#include "vrelCodePage.h"
#include "vrelErrors.h"

#include <QtTest>

class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    // Without the system's converters every file would read as empty text:
    // that is an error in every build, not a check left to debug builds.
    void missingConverterIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(EConvertError, CodePageDecoder("no-such-code-page"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, CodePageEncoder("no-such-code-page"));
        QCOMPARE(QByteArray(CodePageEncoder().encode(u"똠")), QByteArray("\x8C\x63"));
    }

    // The converters work from tables made when the library was built; every
    // pair and every character must come out as ICU's converter has it, where
    // ICU gives one character and keeps it.
    void tablesAgreeWithTheSystemConverter()
    {
        QStringDecoder decoder = CodePageDecoder();
        int pairs = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                decoder.resetState();
                const QString expected = decoder.decode(QByteArrayView(pair, 2));
                if (expected.size() != 1 || expected[0] == QChar::ReplacementCharacter || expected[0].unicode() < 0x80)
                    continue;
                ++pairs;
                QCOMPARE(fromCodePage(QByteArrayView(pair, 2)), expected);
            }
        }
        QVERIFY(pairs > 17000); // the whole Hangul and Hanja repertoire
        QStringEncoder encoder = CodePageEncoder();
        for (int c = 0x80; c <= 0xFFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QChar ch{char16_t(c)};
            encoder.resetState();
            const QByteArray expected = encoder.encode(QStringView(&ch, 1));
            if (expected.isEmpty() || expected == "?" || expected.contains('\0'))
                continue; // dropped or not held by the code page: "?" here
            const QByteArray got = toCodePage(QStringView(&ch, 1));
            if (got != expected)
                QCOMPARE(fromCodePage(got), QString(ch)); // a character with more than one code keeps the first
        }
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"Menu-list"_qs << QByteArray("Menu-list");
        QTest::newRow("screen caption") << u"[1000] 고객리스트"_qs
                                        << QByteArray::fromHex("5B313030305D20B0EDB0B4B8AEBDBAC6AE");
        QTest::newRow("extended hangul") << u"똠"_qs << QByteArray::fromHex("8C63");
        QTest::newRow("euro sign") << u"€"_qs << QByteArray::fromHex("A2E6");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCodePage(text), bytes);
        QCOMPARE(fromCodePage(bytes), text);
    }

    void unrepresentableBecomesQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("thai") << u"aกb"_qs << QByteArray("a?b");
        QTest::newRow("emoji") << u"가😀"_qs << QByteArray::fromHex("B0A1") + "?";
    }
    void unrepresentableBecomesQuestionMark()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCodePage(text), bytes);
    }

    // Bytes that start no character of the code page read as one "?" each and
    // are counted; the byte after such a byte is read on its own.
    void invalidBytesReadAsQuestionMarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("invalid");
        QTest::newRow("valid text") << QByteArray::fromHex("5B31305D20B0EDB0B4") << u"[10] 고객"_qs << qsizetype(0);
        QTest::newRow("lone lead byte at the end") << QByteArray("ab\xB0") << u"ab?"_qs << qsizetype(1);
        QTest::newRow("lead byte before an ASCII byte") << QByteArray("[a\x8C]sA]") << u"[a?]sA]"_qs << qsizetype(1);
        QTest::newRow("lead byte without its trail range") << QByteArray("\xC7\x41\xB0\xED") << u"?A고"_qs
                                                           << qsizetype(1);
    }
    void invalidBytesReadAsQuestionMarks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(qsizetype, invalid);
        qsizetype counted = -1;
        QCOMPARE(fromCodePage(bytes, &counted), text);
        QCOMPARE(counted, invalid);
    }

    // Long ASCII runs are converted many characters at a time: a Korean
    // character or a bad byte must come out the same wherever it falls in
    // such a run, at the edges of its blocks above all.
    void charactersAnywhereInAsciiRuns_data()
    {
        QTest::addColumn<int>("at");
        for (int at : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 46, 47})
            QTest::addRow("at %d", at) << at;
    }
    void charactersAnywhereInAsciiRuns()
    {
        QFETCH(int, at);
        const QByteArray ascii = "<Caption>0123456789abcdefghijklmnopqrstuvwxyz.</";
        const QByteArray before = ascii.first(at);
        const QByteArray after = ascii.sliced(at);
        const QString text = QString::fromLatin1(before) + u"고"_qs + QString::fromLatin1(after);
        const QByteArray bytes = before + "\xB0\xED" + after;
        QCOMPARE(toCodePage(text), bytes);
        QCOMPARE(fromCodePage(bytes), text);
        qsizetype invalid = -1;
        QCOMPARE(fromCodePage(before + "\xC7" + after, &invalid),
                 QString::fromLatin1(before) + u"?"_qs + QString::fromLatin1(after));
        QCOMPARE(invalid, qsizetype(1));
    }

    // Characters that are not shown (and that the converter underneath drops)
    // still take their place as "?".
    void invisibleCharactersBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("character");
        const char32_t characters[] = {0x200B, 0xFEFF, 0x115F, 0x1160, 0xFFA0, 0xFE0F, 0x180B, 0xE0100, 0x2060};
        for (char32_t c : characters)
            QTest::addRow("U+%04X", uint(c)) << (c > 0xFFFF ? QString::fromUcs4(&c, 1) : QString(QChar(char16_t(c))));
        QTest::newRow("lone surrogate") << QString(QChar(char16_t(0xD800)));
    }
    void invisibleCharactersBecomeQuestionMarks()
    {
        QFETCH(QString, character);
        QCOMPARE(toCodePage(u"a"_qs + character + u"b"_qs), QByteArray("a?b"));
    }

    // The quick answer must be the round trip's for every character, alone
    // and where a neighbour could pair with its bytes.
    void readsBackAsTheRoundTripTells_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("alone") << QString() << QString();
        QTest::newRow("among ASCII") << u"A"_qs << u"z"_qs;
        QTest::newRow("among Korean") << u"고"_qs << u"객"_qs;
    }
    void readsBackAsTheRoundTripTells()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const QString text = before + QChar(char16_t(c)) + after;
            if (readsBackFromCodePage(text) != (fromCodePage(toCodePage(text)) == text))
                QFAIL(qPrintable(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'))));
        }
    }

    void byteOrderMarksSelectTheirEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("utf-8") << QByteArray("\xEF\xBB\xBF") + u"고객"_qs.toUtf8();
        QTest::newRow("utf-16le") << QByteArray::fromHex("FFFEE0AC1DAC");
        QTest::newRow("code page") << QByteArray::fromHex("B0EDB0B4");
    }
    void byteOrderMarksSelectTheirEncoding()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(decodeFileText(bytes), u"고객"_qs);
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
