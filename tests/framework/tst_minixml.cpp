/*
 * Qt Test suite for the mini XML serializer. A test item class holds one field per property kind,
 * and a test collection makes those items and records when each line is read. Data-driven slots
 * check property lookup, element names, text conversion in both directions, the one-line entity
 * format and the search rules ParseXML follows. Some of those rules are checked against a
 * reference model run on random lines. Other slots check how SetXML splits a text into frame and
 * item lines, that a failed item construction leaves the collection as it was, and how indexes and
 * owner links follow every list operation.
 */
#include "vrelMiniXML.h"

#include <QRandomGenerator>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Ordinals 0, 1, 2. Set texts are written in this order, so [tcBlue,tcRed] comes back as
// [tcRed,tcBlue].
enum TTestColor : quint8 { tcRed, tcGreen, tcBlue };
using TTestColors = TSet<TTestColor>;
// Names in enumerator order, so entry i names ordinal i. Enum and Set both read and write through
// this list, and reading matches the names without regard to case.
const QList<QByteArray> kColorNames{"tcRed", "tcGreen", "tcBlue"};

// An item with a property of every kind the serializer knows. "bool" is spelled
// in lower case and "Int64" has "Int" as its prefix, to show the sorting rule.
class TTestCollectionItem : public TXMLCollectionItem {
public:
    // The stem of this name, the text between the first character and "Collection", gives the
    // element name Test that wraps each entity line.
    QByteArray ClassName() const override { return "TTestCollectionItem"; }
    const TPropList &GetPropertyList() const override
    {
        using T = TTestCollectionItem;
        // Built on the first call and shared by all items. The entries are given out of order, and
        // the list is expected to sort them. Other has no field behind it, so it writes as empty
        // text and refuses any text given to it.
        static const TPropList list({
            Prop::Variant<&T::FVariant>("Variant"),
            Prop::WideChar<&T::FWChar>("WChar"),
            Prop::Int64<&T::FInt64>("Int64"),
            Prop::Integer<&T::FInt>("Int"),
            Prop::String<&T::FStr>("Str"),
            Prop::Set<&T::FSet>("Set", kColorNames),
            Prop::Other("Other"),
            Prop::Float<&T::FFloat>("Float"),
            Prop::Enumeration<&T::FEnum>("Enum", kColorNames),
            Prop::Char<&T::FChar>("Char"),
            Prop::Boolean<&T::FBool>("bool"),
            guarded(),
        });
        return list;
    }
    // Tests expect exactly one call per ParseXML or item line read, and none for items moved by
    // TakeItems.
    void AfterParse() override { ++AfterParseCalls; }

    // These defaults are what a property keeps when its text is refused: Int 7, Int64 0, Enum
    // tcGreen, Float 1.5, Str "def", Set [tcRed].
    qint32 FInt = 7;
    qint64 FInt64 = 0;
    char FChar = 'A';
    char16_t FWChar = u'B';
    TTestColor FEnum = tcGreen;
    bool FBool = false;
    double FFloat = 1.5;
    QString FStr = QStringLiteral("def");
    TTestColors FSet{tcRed};
    // Starts null, so it writes as empty text. Reading stores the decoded text.
    QVariant FVariant;
    QString FGuarded;
    int AfterParseCalls = 0;

private:
    // A string property whose setter refuses the text "boom".
    static TPropInfo guarded()
    {
        // Starts from an ordinary string property, so the name, getter and writing stay as they
        // are. Only the setter is replaced below.
        TPropInfo p = Prop::String<&TTestCollectionItem::FGuarded>("Guarded");
        p.SetStr = [](TXMLCollectionItem &i, const QString &v) {
            // The comparison is exact and case-sensitive. The test expects the field to keep its
            // old value, and the rest of the line to still be read after the throw.
            if (v == u"boom")
                throw ERangeError();
            // The cast holds because this property list belongs to TTestCollectionItem and is only
            // reached through such items.
            static_cast<TTestCollectionItem &>(i).FGuarded = v;
        };
        return p;
    }
};

class TTestCollection : public TXMLCollection {
public:
    // The stem Test gives the list element name Test-list, used both as the DTD name and in the
    // frame lines.
    QByteArray ClassName() const override { return "TTestCollection"; }
    // Records, for each item line read, whether AfterParse had run already.
    void ItemParsed(TXMLCollectionItem &item) override
    {
        // Stores the counter as it stands at this call. setXML expects 1 for every item, which
        // means AfterParse runs before ItemParsed.
        Parsed << static_cast<TTestCollectionItem &>(item).AfterParseCalls;
    }
    QList<int> Parsed;
    // These narrowing casts hold because the only items made or inserted in these tests are
    // TTestCollectionItem.
    TTestCollectionItem *Add() { return static_cast<TTestCollectionItem *>(TXMLCollection::Add()); }
    TTestCollectionItem *Items(qsizetype index) const
    {
        return static_cast<TTestCollectionItem *>(TXMLCollection::Items(index));
    }

protected:
    // The factory the collection calls for every new item, both from Add and while reading a text.
    // TFailingCollection overrides it to throw.
    std::unique_ptr<TXMLCollectionItem> NewItem() const override
    {
        return std::make_unique<TTestCollectionItem>();
    }
};

// Items of the same class under another collection class.
class TOtherTestCollection : public TTestCollection {
public:
    // Only the class name differs, so TakeItems refuses this collection as a source even though
    // its items match.
    QByteArray ClassName() const override { return "TOtherTestCollection"; }
};

// Looks a property up by name and ends the whole run with qFatal if it is absent. A misspelled
// name in a data row therefore cannot pass as a null lookup.
const TPropInfo &prop(const TXMLCollectionItem &item, QByteArrayView name)
{
    const TPropInfo *p = item.GetPropertyList().Find(name);
    if (!p)
        qFatal("no property %s", name.data());
    return *p;
}

// Collects each item's FInt in list order. Most collection tests compare against this compact
// form.
QList<int> ints(const TTestCollection &c)
{
    QList<int> result;
    for (qsizetype i = 0; i < c.Count(); ++i)
        result << c.Items(i)->FInt;
    return result;
}

// Message EListError carries for a bad index; for example, listError(3) gives "List index out of
// bounds (3)".
QString listError(qsizetype index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

} // namespace

class TestMiniXML : public QObject {
    Q_OBJECT
private slots:
    // Case-insensitive order: in plain byte order the lower-case b of bool would sort after every
    // upper-case name, yet bool comes first. Int precedes Int64 because the shorter prefix sorts
    // first.
    void propertiesAreSortedByNameWithoutRegardToCase()
    {
        TTestCollectionItem item;
        QList<QByteArray> names;
        for (const TPropInfo &p : item.GetPropertyList().Items())
            names << p.Name;
        QCOMPARE(names, (QList<QByteArray>{"bool", "Char", "Enum", "Float", "Guarded", "Int", "Int64",
                                           "Other", "Set", "Str", "Variant", "WChar"}));
    }

    // Find must match whole names only, ignoring case. "In" and "Int6" match nothing, even though
    // both are prefixes of real names, and an empty name finds nothing.
    void propertyLookupIgnoresCase_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("found");
        QTest::newRow("as declared") << QByteArray("Int64") << QByteArray("Int64");
        QTest::newRow("upper") << QByteArray("INT") << QByteArray("Int");
        QTest::newRow("lower") << QByteArray("bool") << QByteArray("bool");
        QTest::newRow("mixed") << QByteArray("BoOl") << QByteArray("bool");
        QTest::newRow("prefix only") << QByteArray("In") << QByteArray();
        QTest::newRow("longer") << QByteArray("Int6") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void propertyLookupIgnoresCase()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, found);
        TTestCollectionItem item;
        const TPropInfo *p = item.GetPropertyList().Find(name);
        // A miss maps to an empty name, so hits and misses compare through one column.
        QCOMPARE(p ? p->Name : QByteArray(), found);
    }

    // The stem is empty when "Collection" is missing, stands at the start, or directly follows the
    // first character. The match is case-sensitive, and only the first occurrence counts, so
    // TACollectionBCollection gives A.
    void elementStem_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("stem");
        QTest::newRow("item class") << QByteArray("TMenuCollectionItem") << QByteArray("Menu");
        QTest::newRow("collection class") << QByteArray("TMenuCollection") << QByteArray("Menu");
        QTest::newRow("no Collection") << QByteArray("TMenuItem") << QByteArray();
        QTest::newRow("Collection right after the first character") << QByteArray("TCollectionItem")
                                                                     << QByteArray();
        QTest::newRow("Collection at the start") << QByteArray("CollectionItem") << QByteArray();
        QTest::newRow("first occurrence counts") << QByteArray("TACollectionBCollection") << QByteArray("A");
        QTest::newRow("case matters") << QByteArray("TMenucollection") << QByteArray();
    }
    void elementStem()
    {
        QFETCH(QByteArray, className);
        QFETCH(QByteArray, stem);
        QCOMPARE(ElementStem(className), stem);
    }

    // The DTD name is the stem plus "-list", and each item element is the bare stem.
    void elementNamesComeFromTheClassNames()
    {
        TTestCollection c;
        QCOMPARE(c.DTDName(), QByteArray("Test-list"));
        QCOMPARE(c.Add()->GetElementName(), QByteArray("Test"));
    }

    // Booleans are spelled False, sets are bracketed, and both a null variant and the field-less
    // Other give empty text.
    void defaultsAsText_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QByteArray("Int") << "7";
        QTest::newRow("int64") << QByteArray("Int64") << "0";
        QTest::newRow("char") << QByteArray("Char") << "A";
        QTest::newRow("wide char") << QByteArray("WChar") << "B";
        QTest::newRow("enumeration") << QByteArray("Enum") << "tcGreen";
        QTest::newRow("boolean") << QByteArray("bool") << "False";
        QTest::newRow("float") << QByteArray("Float") << "1.5";
        QTest::newRow("string") << QByteArray("Str") << "def";
        QTest::newRow("set") << QByteArray("Set") << "[tcRed]";
        QTest::newRow("variant") << QByteArray("Variant") << "";
        QTest::newRow("other") << QByteArray("Other") << "";
    }
    void defaultsAsText()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        TTestCollectionItem item;
        QCOMPARE(PropertyToText(item, prop(item, name)), text);
    }

    // TextToProperty, seen through PropertyToText: `ok` tells whether the text
    // was taken; when it was not, the property keeps its previous value.
    void textToProperty_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        // Keeps each row on one line. The result column is what PropertyToText reads after the
        // attempt, so on failure it equals the field's default.
        auto row = [](const char *tag, const char *name, const QByteArray &text, bool ok, const QString &result) {
            QTest::newRow(tag) << QByteArray(name) << text << ok << result;
        };
        row("int: decimal", "Int", "42", true, "42");
        row("int: negative", "Int", "-42", true, "-42");
        row("int: plus sign", "Int", "+42", true, "42");
        row("int: leading blanks", "Int", "   -5", true, "-5");
        row("int: leading zeros", "Int", "007", true, "7");
        // Hex is read after $, 0x or 0X; for example, $1F is 1*16+15 = 31. A sign may stand before
        // the $.
        row("int: $ hex", "Int", "$1F", true, "31");
        row("int: 0x hex", "Int", "0x1f", true, "31");
        row("int: 0X hex", "Int", "0X1F", true, "31");
        row("int: negative hex", "Int", "-$10", true, "-16");
        // Hex fills the 32 bits and is read back as signed: $FFFFFFFF has all bits set and gives
        // -1, while $100000000 needs a 33rd bit and is refused.
        row("int: hex all bits", "Int", "$FFFFFFFF", true, "-1");
        row("int: largest", "Int", "2147483647", true, "2147483647");
        row("int: smallest", "Int", "-2147483648", true, "-2147483648");
        // One past the qint32 maximum is refused, and the field keeps its default 7.
        row("int: overflow", "Int", "2147483648", false, "7");
        row("int: negative overflow", "Int", "-2147483649", false, "7");
        row("int: hex overflow", "Int", "$100000000", false, "7");
        row("int: garbage", "Int", "abc", false, "7");
        row("int: trailing garbage", "Int", "12abc", false, "7");
        // Leading blanks are skipped, but trailing blanks are refused, and no blank may follow the
        // sign.
        row("int: trailing blank", "Int", "12 ", false, "7");
        row("int: blank after sign", "Int", "- 5", false, "7");
        row("int: sign only", "Int", "-", false, "7");
        row("int: $ only", "Int", "$", false, "7");
        row("int: empty", "Int", "", false, "7");
        row("int: decimal point", "Int", "1.5", false, "7");
        row("int64: largest", "Int64", "9223372036854775807", true, "9223372036854775807");
        row("int64: smallest", "Int64", "-9223372036854775808", true, "-9223372036854775808");
        row("int64: overflow", "Int64", "9223372036854775808", false, "0");
        row("int64: hex", "Int64", "$7FFFFFFFFFFFFFFF", true, "9223372036854775807");
        // The same rules hold at 64 bits: 0xFFFFFFFFFFFFFFFF gives -1, while seventeen hex digits
        // or a value past 9223372036854775807 are refused.
        row("int64: hex all bits", "Int64", "0xFFFFFFFFFFFFFFFF", true, "-1");
        row("int64: hex past 64 bits", "Int64", "$10000000000000000", false, "0");
        row("int64: twenty digits", "Int64", "99999999999999999999", false, "0");
        row("int64: garbage", "Int64", "x", false, "0");
        // Char and WChar take only the first byte of the text, and empty text is refused.
        row("char: first byte", "Char", "xyz", true, "x");
        row("char: empty", "Char", "", false, "A");
        row("wide char: first byte", "WChar", "qrs", true, "q");
        row("wide char: empty", "WChar", "", false, "B");
        row("enum: member", "Enum", "tcBlue", true, "tcBlue");
        row("enum: other case", "Enum", "TCBLUE", true, "tcBlue");
        row("enum: not a member", "Enum", "tcPurple", false, "tcGreen");
        // Enums accept names only, in any case. Ordinals and surrounding blanks are refused.
        row("enum: ordinal", "Enum", "2", false, "tcGreen");
        row("enum: empty", "Enum", "", false, "tcGreen");
        row("enum: blank before", "Enum", " tcBlue", false, "tcGreen");
        row("bool: True", "bool", "True", true, "True");
        row("bool: other case", "bool", "TRUE", true, "True");
        // Only the words True and False are accepted, in any case; 1 is refused.
        row("bool: number", "bool", "1", false, "False");
        row("bool: empty", "bool", "", false, "False");
        row("float: fraction", "Float", "2.25", true, "2.25");
        row("float: negative", "Float", "-0.5", true, "-0.5");
        // Writing uses an upper-case E with no plus sign or padding, so 1e20 comes back as 1E20.
        row("float: exponent", "Float", "1e20", true, "1E20");
        // Unlike integers, floats accept blanks on both sides. INF, -INF and NAN are read and
        // written as words.
        row("float: blanks", "Float", " 3 ", true, "3");
        row("float: infinity", "Float", "INF", true, "INF");
        row("float: negative infinity", "Float", "-INF", true, "-INF");
        row("float: not a number", "Float", "NAN", true, "NAN");
        // 1e999 is beyond double range and is refused rather than taken as infinity.
        row("float: out of range", "Float", "1e999", false, "1.5");
        row("float: comma", "Float", "2,25", false, "1.5");
        row("float: garbage", "Float", "abc", false, "1.5");
        row("float: empty", "Float", "", false, "1.5");
        row("string: text", "Str", "abc", true, "abc");
        // An empty string is a valid value here, unlike for the numeric kinds.
        row("string: empty", "Str", "", true, "");
        // The raw bytes are decoded from the serializer's code page into the QString, so the
        // stored text is not the bytes given.
        row("string: code page", "Str", QByteArray::fromHex("B0EDB0B4"), true, u"고객"_qs);
        // The text is stored as it stands, with no entity decoding.
        row("string: markup kept", "Str", "a<b>&amp;", true, "a<b>&amp;");
        row("set: one member", "Set", "[tcBlue]", true, "[tcBlue]");
        row("set: empty brackets", "Set", "[]", true, "[]");
        // Empty text reads as the empty set, not as a failure.
        row("set: empty text", "Set", "", true, "[]");
        row("set: ordinal order", "Set", "[tcBlue,tcRed]", true, "[tcRed,tcBlue]");
        row("set: case and blanks", "Set", "  [ TCGREEN ,  tcblue ]", true, "[tcGreen,tcBlue]");
        row("set: without brackets", "Set", "tcGreen", true, "[tcGreen]");
        // Brackets and commas all act as separators, and runs of them yield no empty members.
        row("set: runs of separators", "Set", "[tcRed,,]]tcBlue]", true, "[tcRed,tcBlue]");
        // One unknown member refuses the whole text, and the set keeps [tcRed].
        row("set: not a member", "Set", "[tcBlue,tcNothing]", false, "[tcRed]");
        row("variant: text", "Variant", "hello", true, "hello");
        row("variant: code page", "Variant", QByteArray::fromHex("B0EDB0B4"), true, u"고객"_qs);
        row("other: ignored", "Other", "anything", false, "");
    }
    void textToProperty()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        TTestCollectionItem item;
        const TPropInfo &p = prop(item, name);
        // The boolean result is checked first, then the stored value as text.
        QCOMPARE(TextToProperty(item, p, text), ok);
        QCOMPARE(PropertyToText(item, p), result);
    }

    // Floats are written with at most 15 significant digits and no trailing zeros. 0.1 + 0.2 is
    // 0.30000000000000004 in binary and rounds to 0.3.
    void floatText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("integral") << 42.0 << "42";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("15 significant digits") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("rounded to 15 digits") << 2.0 / 3 << "0.666666666666667";
        QTest::newRow("binary fraction noise removed") << 0.1 + 0.2 << "0.3";
        QTest::newRow("15 digits before the point") << 123456789012345.0 << "123456789012345";
        // Sixteen integer digits need more than 15 significant digits, so exponent form is used:
        // 1234567890123456 rounds to 1.23456789012346E15.
        QTest::newRow("16 digits before the point") << 1234567890123456.0 << "1.23456789012346E15";
        QTest::newRow("large") << 1e20 << "1E20";
        QTest::newRow("large negative") << -1.5e300 << "-1.5E300";
        // 0.0001 stays in fixed form, while 1.5e-7 switches to exponent form.
        QTest::newRow("small fixed") << 0.0001 << "0.0001";
        QTest::newRow("very small") << 1.5e-7 << "1.5E-7";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NAN";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "INF";
        QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << "-INF";
    }
    void floatText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        TTestCollectionItem item;
        item.FFloat = value;
        QCOMPARE(PropertyToText(item, prop(item, "Float")), text);
    }

    // The Char byte goes into the line unchanged, while the wide character is converted to two
    // code-page bytes. An int in the variant is written as its decimal text.
    void charactersAndVariantsAsText()
    {
        TTestCollectionItem item;
        item.FChar = char(0xB0); // a lone lead byte of the code page
        item.FWChar = u'가';
        item.FVariant = 12;
        QCOMPARE(PropertyToText(item, prop(item, "WChar")), u"가"_qs);
        QCOMPARE(PropertyToText(item, prop(item, "Variant")), u"12"_qs);
        const QByteArray line = item.Entity();
        QVERIFY(line.contains(QByteArray("<Char>\xB0</Char>")));
        QVERIFY(line.contains(QByteArray("<WChar>\xB0\xA1</WChar>")));
    }

    // Two leading blanks, then the Test element holding every property as a child in sorted order,
    // with no line breaks, and the string in code-page bytes.
    void entityIsOneLineInPropertyOrder()
    {
        TTestCollectionItem item;
        item.FStr = u"[1000] 고객"_qs;
        QCOMPARE(item.Entity(),
                 QByteArray("  <Test><bool>False</bool><Char>A</Char><Enum>tcGreen</Enum><Float>1.5</Float>"
                            "<Guarded></Guarded><Int>7</Int><Int64>0</Int64><Other></Other><Set>[tcRed]</Set>"
                            "<Str>[1000] \xB0\xED\xB0\xB4</Str><Variant></Variant><WChar>B</WChar></Test>"));
    }

    // Moves every field off its default, writes the item and reads it back. Comparing the two
    // lines covers all properties at once. The string holding "<" survives because only the exact
    // closing tag ends a value.
    void entityReadsBack()
    {
        TTestCollectionItem source;
        source.FInt = -3;
        source.FInt64 = Q_INT64_C(-9000000000);
        source.FChar = 'z';
        source.FWChar = u'w';
        source.FEnum = tcBlue;
        source.FBool = true;
        source.FFloat = 0.125;
        source.FStr = u"고객 A<B"_qs;
        source.FSet = TTestColors{tcGreen, tcBlue};
        source.FVariant = u"v"_qs;
        source.FGuarded = u"g"_qs;
        TTestCollectionItem copy;
        copy.ParseXML(source.Entity());
        QCOMPARE(copy.Entity(), source.Entity());
        QCOMPARE(copy.FStr, source.FStr);
        QCOMPARE(copy.FSet, source.FSet);
    }

    // ParseXML's search rules, on one line each; the defaults are Int 7 and
    // Str "def". A collection reads the same line to the same values, also
    // after a line written in the list's own order.
    void parseXML_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<QString>("strValue");
        auto row = [](const char *tag, const QByteArray &line, int i, const QString &s) {
            QTest::newRow(tag) << line << i << s;
        };
        // A 7 or "def" in a row means that element gave no usable text.
        row("item line", "  <Test><Int>5</Int><Str>x</Str></Test>", 5, "x");
        row("tag in other case", "<int>5</int><STR>x</STR>", 5, "x");
        // The closing tag must repeat the opening name byte for byte, so </Int> does not close
        // <int>. The value is then empty text, which Int refuses.
        row("closing tag in other case", "<int>5</Int>", 7, "def");
        row("unknown element", "<Foo>1</Foo><Int>2</Int>", 2, "def");
        // A "<" inside a value does no harm; only the matching closing tag ends the value.
        row("less-than in a value", "<Str>A<B</Str><Int>3</Int>", 3, "A<B");
        // The first </Str> ends the value at "a". The scan resumes after the opening tag, and the
        // stray "b" and second </Str> are passed over.
        row("value holding its own closing tag", "<Str>a</Str>b</Str>", 7, "a");
        // With no closing tag the value is empty text: a string takes it, while an integer refuses
        // it.
        row("missing closing tag", "<Str>abc", 7, "");
        row("missing closing tag, integer", "<Int>5", 7, "def");
        row("closing tag directly follows", "<Str></Str><Int></Int>", 7, "");
        // Scanning resumes just after the opening tag, not after the value. So Str gets the inner
        // markup as text, and the inner Int is read as 5.
        row("element inside a value", "<Str><Int>5</Int></Str>", 5, "<Int>5</Int>");
        row("later element wins", "<Str>x</Str><Str>y</Str>", 7, "y");
        // A "<" followed by "/" never starts an element.
        row("closing tags are passed over", "</Int>5<Int>6</Int>", 6, "def");
        // Because closing tags match exactly, a blank inside one makes it miss, and the value is
        // empty.
        row("blank in the closing tag", "<Str>x</Str >", 7, "");
        // The name is everything between "<" and ">", blanks included, so " Int" names no
        // property.
        row("blank in the tag name", "< Int>5</ Int>", 7, "def");
        row("no greater-than", "<Int", 7, "def");
        // A trailing "<" has no ">" after it, so it ends the scan without effect.
        row("less-than at the end", "<Int>1</Int><", 1, "def");
        // Searches for a closing tag that reach far are remembered; these
        // rows read the same as the short ones.
        const QByteArray far(1000, 'x');
        // A thousand filler bytes sit between the value's start and its closing tag. The Int after
        // them must still be read.
        row("far closing tag", "<Str>" + far + "</Str><Int>4</Int>", 4, QString::fromLatin1(far));
        // The outer Str takes "a<Str>" plus the filler. The scan then resumes at the inner <Str>,
        // whose value is the filler alone and wins.
        row("same tag twice, one far closing tag", "<Str>a<Str>" + far + "</Str>", 7,
            QString::fromLatin1(far));
        // Neither Int has a closing tag, so both values are empty and Int keeps 7.
        row("same tag twice, no closing tag", "<Int>1<Int>2" + far, 7, "def");
        // A found </Str> must not serve <str>, whose closing tag is </str>. The middle <str> takes
        // everything up to the last </str>, and the last <str> then gives "b".
        row("far closing tag in other case", "<Str>a<str>" + far + "</Str><str>b</str>", 7, "b");
        // After the far </Str> has been passed, the next <Str> finds its own near closing tag.
        row("far closing tag passed, next one near", "<Str>" + far + "</Str><Str>c</Str>", 7, "c");
        // Two far closing tags in a row: the second search must not reuse the first result.
        row("far closing tag passed, next one far",
            "<Str>" + far + "</Str><Str>" + far + "y</Str>", 7, QString::fromLatin1(far + "y"));
        // Values around the sixteen-byte steps a line is searched in.
        for (int n : {15, 16, 17, 31, 32, 33}) {
            // Lengths on both sides of 16 and 32 bytes place the closing tag, or the next name,
            // across each step boundary.
            const QByteArray value(n, 'v');
            row(qPrintable(QStringLiteral("value of %1 bytes").arg(n)), "<Str>" + value + "</Str><Int>8</Int>", 8,
                QString::fromLatin1(value));
            // Filler before the first "<" must be skipped, however long it is.
            row(qPrintable(QStringLiteral("name after %1 bytes").arg(n)), value + "<Int>9</Int>", 9, "def");
        }
        // Lines in the list's own order (Int before Str), as the writer
        // writes them, with one thing out of the way each.
        row("in order", "<Int>3</Int><Str>s</Str>", 3, "s");
        row("in order, less-than in a value", "<Int>3</Int><Str>A<B</Str>", 3, "A<B");
        // A property seen again after later ones is still read, and the later value wins.
        row("in order, then an earlier property again", "<Int>1</Int><Str>x</Str><Int>2</Int>", 2, "x");
        // </int> does not close <Int>, so Int keeps 7 while Str is still read.
        row("in order, closing tag in other case", "<Int>5</int><Str>x</Str>", 7, "x");
        row("in order, tag in other case", "<Int>5</Int><STR>x</STR>", 5, "x");
        row("in order, unknown element between", "<Int>4</Int><Foo>z</Foo><Str>x</Str>", 4, "x");
        row("in order, stray closing tag between", "<Int>4</Int></Foo><Str>x</Str>", 4, "x");
        // Int's text is refused, so Int stays 7, and reading goes on to Str.
        row("in order, value that does not read", "<Int>x</Int><Str>s</Str>", 7, "s");
        row("in order, missing closing tag", "<Int>6</Int><Str>abc", 6, "");
        row("empty line", "", 7, "def");
        row("text without elements", "just text", 7, "def");
    }
    void parseXML()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, intValue);
        QFETCH(QString, strValue);
        TTestCollectionItem item;
        // AfterParse runs exactly once per ParseXML, whatever the line held.
        item.ParseXML(line);
        QCOMPARE(item.FInt, intValue);
        QCOMPARE(item.FStr, strValue);
        QCOMPARE(item.AfterParseCalls, 1);

        TTestCollectionItem written;
        written.FInt = 11;
        written.FStr = u"written"_qs;
        TTestCollection c;
        // Two frame lines, a writer-made line, the row's line and an end line. The written line
        // comes first so that nothing carried from it can change how the row's line reads.
        c.SetXML("h\r\nl\r\n" + written.Entity() + "\r\n" + line + "\r\ne");
        // Frame lines are excluded, so only the two item lines count.
        QCOMPARE(c.Count(), 2);
        QCOMPARE(c.Items(0)->FInt, 11);
        QCOMPARE(c.Items(1)->FInt, intValue);
        QCOMPARE(c.Items(1)->FStr, strValue);
    }

    // Random lines of tags, closing tags and long fillers read exactly as the
    // search rules say, step by step, on a plain string; one by one, and all
    // together as a collection's text.
    void parseXMLFollowsTheSearchRules()
    {
        QByteArray text = "h\r\nl\r\n";
        QList<int> expectedInts;
        QStringList expectedStrs;
        // Both spellings of each name, stray closing tags, bare brackets, numbers and long
        // fillers, so that the random lines reach both the near and the far search paths.
        const QByteArray tokens[] = {"<Str>", "</Str>", "<str>", "</str>", "<Int>", "</Int>", "<INT>",
                                     "</INT>", "<Foo>", "</Foo>", "<", ">", "</", "1", "23", "-4",
                                     QByteArray(300, 'x'), QByteArray(40, 'y')};
        // A fixed seed builds the same 3000 lines on every run, so a failing line can be
        // reproduced.
        QRandomGenerator generator(2024);
        for (int round = 0; round < 3000; ++round) {
            QByteArray line;
            // One to 24 tokens per line, since the upper bound is exclusive.
            const int length = generator.bounded(1, 25);
            for (int i = 0; i < length; ++i)
                line += tokens[generator.bounded(int(std::size(tokens)))];

            // The rules: find the next "<" not followed by "/", its tag name up
            // to the next ">", the text up to the first "</" name ">" after it;
            // go on from just after the opening tag.
            int expectedInt = 7;
            // 7 and "def" stand until an element replaces them, as in the reader.
            QString expectedStr = u"def"_qs;
            const std::string l = line.toStdString();
            size_t pos = 0;
            for (;;) {
                // A "<" at the very end is not skipped by the loop below; it then finds no ">" and
                // ends the scan.
                size_t lt = l.find('<', pos);
                while (lt != std::string::npos && lt + 1 < l.size() && l[lt + 1] == '/')
                    lt = l.find('<', lt + 1);
                if (lt == std::string::npos)
                    break;
                const size_t gt = l.find('>', lt + 1);
                if (gt == std::string::npos)
                    break;
                // The name is taken verbatim, so the closing tag searched for keeps its case and
                // blanks.
                const std::string name = l.substr(lt + 1, gt - lt - 1);
                const size_t close = l.find("</" + name + ">", gt + 1);
                // A missing closing tag gives empty text, which Str takes and Int refuses.
                const std::string text = close == std::string::npos ? std::string() : l.substr(gt + 1, close - gt - 1);
                // Choosing the property ignores case. Str takes any text, Int only text that toInt
                // accepts.
                if (QByteArray::fromStdString(name).toLower() == "str") {
                    expectedStr = QString::fromStdString(text);
                } else if (QByteArray::fromStdString(name).toLower() == "int") {
                    bool ok = false;
                    const int v = QByteArray::fromStdString(text).toInt(&ok);
                    if (ok)
                        expectedInt = v;
                }
                // Resuming after the opening tag rather than after the value visits tags inside
                // values too.
                pos = gt + 1;
            }

            TTestCollectionItem item;
            item.ParseXML(line);
            // The failing line is printed as the message.
            QVERIFY2(item.FInt == expectedInt && item.FStr == expectedStr, line.constData());
            text += line + "\r\n";
            expectedInts << expectedInt;
            expectedStrs << expectedStr;
        }
        TTestCollection c;
        // All lines are read again as one collection text, where state from one line must not
        // reach the next.
        c.SetXML(text + "e");
        QCOMPARE(c.Count(), expectedInts.size());
        for (qsizetype i = 0; i < c.Count(); ++i)
            QVERIFY2(c.Items(i)->FInt == expectedInts[i] && c.Items(i)->FStr == expectedStrs[i], qPrintable(QString::number(i)));
    }

    // A line that starts as the writer writes it and then turns out not to
    // be read again the general way; the texts it gave first are not taken
    // for the lines after it.
    void lineReadAgainLeavesNoTextBehind()
    {
        TTestCollection c;
        // The first item line starts with Int then Str, in writer order, then repeats Str. The
        // test expects "b" for it, and "a" and "b" for the next two lines, untouched by the texts
        // gathered from the first line.
        c.SetXML("h\r\nl\r\n<Int>1</Int><Str>a</Str><Str>b</Str>\r\n<Str>a</Str>\r\n<Str>b</Str>\r\ne");
        QCOMPARE(c.Count(), 3);
        QCOMPARE(c.Items(0)->FStr, u"b"_qs);
        QCOMPARE(c.Items(1)->FStr, u"a"_qs);
        QCOMPARE(c.Items(2)->FStr, u"b"_qs);
    }

    // Each line's values read as they stand, whatever the lines before them
    // held: equal texts, texts of one length, texts too long to be kept.
    void valuesOfLineAfterLine_data()
    {
        QTest::addColumn<QByteArrayList>("texts");
        QTest::addColumn<QList<int>>("values");
        // Eighty leading blanks make a long text that Int still accepts.
        const QByteArray blanks(80, ' ');
        QTest::newRow("repeated") << QByteArrayList{"5", "5", "5"} << QList<int>{5, 5, 5};
        QTest::newRow("one length") << QByteArrayList{"5", "6", "5"} << QList<int>{5, 6, 5};
        QTest::newRow("long between short") << QByteArrayList{"5", blanks + "6", "5", blanks + "6"}
                                            << QList<int>{5, 6, 5, 6};
        QTest::newRow("long repeated") << QByteArrayList{blanks + "6", blanks + "6", blanks + "7"}
                                       << QList<int>{6, 6, 7};
        // The refused "x" gives the default 7; the previous line's 5 is not carried over.
        QTest::newRow("unreadable kept out") << QByteArrayList{"5", "x", "5"} << QList<int>{5, 7, 5};
    }
    void valuesOfLineAfterLine()
    {
        QFETCH(QByteArrayList, texts);
        QFETCH(QList<int>, values);
        QByteArray text = "h\r\nl\r\n";
        for (const QByteArray &t : texts)
            text += "<Test><Int>" + t + "</Int></Test>\r\n";
        TTestCollection c;
        c.SetXML(text + "e");
        QCOMPARE(ints(c), values);
    }

    // The setter throws on "boom". ParseXML swallows the throw, the field keeps "kept", and the
    // Int after it is still read. A later good value is then assigned normally.
    void failureWhileAssigningIsSwallowed()
    {
        TTestCollectionItem item;
        item.FGuarded = u"kept"_qs;
        item.ParseXML("<Guarded>boom</Guarded><Int>3</Int>");
        QCOMPARE(item.FGuarded, u"kept"_qs);
        QCOMPARE(item.FInt, 3);
        item.ParseXML("<Guarded>fine</Guarded>");
        QCOMPARE(item.FGuarded, u"fine"_qs);
    }

    // CR LF is one break; a lone CR or LF is one break each; LF then CR is two. A final break adds
    // no empty line, but a text holding only a break yields one empty line.
    void splitLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<QByteArray>>("lines");
        using L = QList<QByteArray>;
        QTest::newRow("empty") << QByteArray() << L{};
        QTest::newRow("no break") << QByteArray("a") << L{"a"};
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << L{"a", "b"};
        QTest::newRow("lone CR") << QByteArray("a\rb") << L{"a", "b"};
        QTest::newRow("lone LF") << QByteArray("a\nb") << L{"a", "b"};
        QTest::newRow("break at the end") << QByteArray("a\r\n") << L{"a"};
        QTest::newRow("only a break") << QByteArray("\r\n") << L{""};
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << L{"a", "", "b"};
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << L{"a", "", "b"};
        QTest::newRow("two breaks at the end") << QByteArray("a\n\n") << L{"a", ""};
        QTest::newRow("mixed") << QByteArray("a\rb\nc\r\nd") << L{"a", "b", "c", "d"};
    }
    void splitLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<QByteArray>, lines);
        QList<QByteArray> result;
        // The lines are views into text, so each is copied while text is still alive.
        for (QByteArrayView line : SplitLines(text))
            result << line.toByteArray();
        QCOMPARE(result, lines);
    }

    // Assigning XML: the first two lines and the last are ignored, every line
    // between them is one item.
    void setXML_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("items");
        using L = QList<int>;
        QTest::newRow("empty text") << QByteArray() << L{};
        // Three lines are all frame lines, so there is no item, even though the middle one looks
        // like one.
        QTest::newRow("frame only") << QByteArray("h\r\n<Test-list>\r\n</Test-list>") << L{};
        QTest::newRow("three lines, one like an item")
            << QByteArray("h\r\n<Int>1</Int>\r\n</Test-list>") << L{};
        QTest::newRow("one item") << QByteArray("h\r\nl\r\n<Int>1</Int>\r\ne") << L{1};
        QTest::newRow("break at the end") << QByteArray("h\r\nl\r\n<Int>1</Int>\r\ne\r\n") << L{1};
        // Splitting gives h, l, the item, e and an empty line. Only the empty last line is dropped
        // as frame, so e becomes an item with the default 7.
        QTest::newRow("two breaks at the end")
            << QByteArray("h\r\nl\r\n<Int>1</Int>\r\ne\r\n\r\n") << L{1, 7};
        QTest::newRow("extra empty line") << QByteArray("h\r\nl\r\n<Int>1</Int>\r\n\r\ne") << L{1, 7};
        QTest::newRow("lone CR") << QByteArray("h\rl\r<Int>1</Int>\r<Int>2</Int>\re") << L{1, 2};
        QTest::newRow("lone LF") << QByteArray("h\nl\n<Int>1</Int>\n<Int>2</Int>\ne") << L{1, 2};
        // Of four lines only the third is an item line. The first two and the last are skipped,
        // even though they would read.
        QTest::newRow("frame lines are not read")
            << QByteArray("<Int>1</Int>\r\n<Int>2</Int>\r\n<Int>3</Int>\r\n<Int>4</Int>") << L{3};
    }
    void setXML()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, items);
        TTestCollection c;
        // SetXML replaces every existing item, so this 99 never shows.
        c.Add()->FInt = 99; // replaced in every case
        c.SetXML(text);
        QCOMPARE(ints(c), items);
        // ItemParsed runs once for each item line, after that item's AfterParse.
        QCOMPARE(c.Parsed, QList<int>(items.size(), 1));
        for (qsizetype i = 0; i < c.Count(); ++i) {
            QCOMPARE(c.Items(i)->Index(), i);
            QCOMPARE(c.Items(i)->Collection(), &c);
            QCOMPARE(c.Items(i)->AfterParseCalls, 1);
        }
    }

    // A text long enough to be read on more than one thread, in a collection
    // that cannot make its item number `failAt`: the read raises what making
    // it raised, whichever thread made it, and the collection keeps its items.
    void itemThatCannotBeMadeFailsTheRead_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::newRow("first item") << 1;
        // Item 15000 of 20000.
        QTest::newRow("deep in the text") << 15000;
        QTest::newRow("last item") << 20000;
    }
    void itemThatCannotBeMadeFailsTheRead()
    {
        QFETCH(int, failAt);
        class TFailingCollection : public TTestCollection {
        public:
            explicit TFailingCollection(int failAt) : FFailAt(failAt) {}

        protected:
            std::unique_ptr<TXMLCollectionItem> NewItem() const override
            {
                // Counts every item made, on whatever thread makes it. The counter is atomic so
                // parallel calls each get their own number, and mutable because NewItem is const.
                if (++FMade == FFailAt)
                    throw std::bad_alloc();
                return TTestCollection::NewItem();
            }

        private:
            const int FFailAt;
            mutable std::atomic<int> FMade{0};
        };
        QByteArray text = "h\r\nl\r\n";
        for (int i = 0; i < 20000; ++i)
            text += "<Int>" + QByteArray::number(i) + "</Int>\r\n";
        text += "e";
        // The counter also counts the item Add makes below, so failAt + 1 targets item number
        // failAt of the read.
        TFailingCollection c(failAt + 1); // the first item below is made by Add
        c.Add()->FInt = 99;
        // The std::bad_alloc thrown by NewItem reaches the caller as that type.
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, c.SetXML(text));
        // The earlier item survives, and none of the read's items are kept.
        QCOMPARE(ints(c), QList<int>{99});
    }

    // An empty list is the declaration line, the opening tag and the closing tag. Items add one
    // entity line each. Lines are separated by CR LF, with none at the end, and writing after
    // reading gives the same bytes.
    void wholeText()
    {
        TTestCollection c;
        QCOMPARE(c.XML(), QByteArray("<?xml version = \"1.0\" ?>\r\n<Test-list>\r\n</Test-list>"));
        c.Add()->FInt = 1;
        c.Add()->FStr = u"고객"_qs;
        const QByteArray text = c.XML();
        QCOMPARE(text, "<?xml version = \"1.0\" ?>\r\n<Test-list>\r\n" + c.Items(0)->Entity() + "\r\n"
                           + c.Items(1)->Entity() + "\r\n</Test-list>");
        TTestCollection copy;
        copy.SetXML(text);
        QCOMPARE(copy.XML(), text);
    }

    // An index equal to Count is out of range for reading, deleting and extracting.
    void itemsOutsideTheListFail_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        QTest::newRow("count") << 3;
        QTest::newRow("far beyond") << 1000;
    }
    void itemsOutsideTheListFail()
    {
        QFETCH(int, index);
        TTestCollection c;
        for (int i = 0; i < 3; ++i)
            c.Add()->FInt = i;
        // Each operation must throw EListError naming the bad index. Any other exception escapes
        // and fails the test.
        auto expectListError = [&](auto &&operation) {
            try {
                operation();
                QFAIL("no error raised");
            } catch (const EListError &e) {
                QCOMPARE(e.Message(), listError(index));
            }
        };
        expectListError([&] { c.Items(index); });
        expectListError([&] { c.Delete(index); });
        expectListError([&] { c.Extract(index); });
        // The failed calls leave the list as it was.
        QCOMPARE(ints(c), (QList<int>{0, 1, 2}));
    }

    // Insert takes positions 0 through Count; 2 is past Count 1, so it is refused and nothing is
    // added.
    void insertPastTheEndFails()
    {
        TTestCollection c;
        c.Add();
        try {
            c.Insert(2, std::make_unique<TTestCollectionItem>());
            QFAIL("no error raised");
        } catch (const EListError &e) {
            QCOMPARE(e.Message(), listError(2));
        }
        QCOMPARE(c.Count(), 1);
    }

    void indexesFollowDeleteExtractAndInsert()
    {
        TTestCollection c;
        for (int i = 0; i < 5; ++i)
            c.Add()->FInt = i;
        c.Delete(1);
        QCOMPARE(ints(c), (QList<int>{0, 2, 3, 4}));
        // Extract hands ownership to the caller and clears the item's owner and index, which
        // becomes -1.
        std::unique_ptr<TXMLCollectionItem> taken = c.Extract(0);
        QCOMPARE(taken->Collection(), nullptr);
        QCOMPARE(taken->Index(), -1);
        QCOMPARE(ints(c), (QList<int>{2, 3, 4}));
        TXMLCollectionItem *moved = taken.get();
        // Inserting at 2 puts the item before what was there and makes this collection its owner
        // again.
        c.Insert(2, std::move(taken));
        QCOMPARE(ints(c), (QList<int>{2, 3, 0, 4}));
        QCOMPARE(moved->Collection(), &c);
        // Inserting at Count appends. A fresh item has FInt 7.
        c.Insert(4, std::make_unique<TTestCollectionItem>());
        QCOMPARE(ints(c), (QList<int>{2, 3, 0, 4, 7}));
        for (qsizetype i = 0; i < c.Count(); ++i)
            QCOMPARE(c.Items(i)->Index(), i);
        c.Clear();
        QCOMPARE(c.Count(), 0);
    }

    void manyItemsOutAndBackInOnePass()
    {
        TTestCollection c;
        for (int i = 0; i < 6; ++i)
            c.Add()->FInt = i;
        // The indexes are ascending positions. Removing them from 0..5 leaves 1 and 4, and taken
        // holds items 0, 2, 3 and 5 in that order.
        const std::vector<qsizetype> indexes{0, 2, 3, 5};
        std::vector<std::unique_ptr<TXMLCollectionItem>> taken = c.ExtractItems(indexes);
        QCOMPARE(ints(c), (QList<int>{1, 4}));
        QCOMPARE(taken.size(), size_t(4));
        QCOMPARE(static_cast<TTestCollectionItem *>(taken[1].get())->FInt, 2);
        QCOMPARE(taken[3]->Collection(), nullptr);
        QCOMPARE(c.Items(1)->Index(), 1);
        // The same indexes are read as final positions, so inserting in order restores 0..5.
        c.InsertItems(indexes, std::move(taken));
        QCOMPARE(ints(c), (QList<int>{0, 1, 2, 3, 4, 5}));
        for (qsizetype i = 0; i < c.Count(); ++i) {
            QCOMPARE(c.Items(i)->Index(), i);
            QCOMPARE(c.Items(i)->Collection(), &c);
        }
        // Indexes out of order or outside the list change nothing.
        for (const std::vector<qsizetype> &bad : {std::vector<qsizetype>{3, 1}, std::vector<qsizetype>{6}}) {
            try {
                c.ExtractItems(bad);
                QFAIL("no error raised");
            } catch (const EListError &) {
            }
            QCOMPARE(ints(c), (QList<int>{0, 1, 2, 3, 4, 5}));
        }
    }

    // Items move to the end of this collection by pointer, keep their identity, are re-owned and
    // re-indexed, and are not parsed again.
    void takeItemsMovesEveryItemToTheEnd()
    {
        TTestCollection c, source;
        c.Add()->FInt = 0;
        for (int i = 1; i < 4; ++i)
            source.Add()->FInt = i;
        const TTestCollectionItem *moved = source.Items(2);
        c.TakeItems(source);
        QCOMPARE(source.Count(), 0);
        QCOMPARE(ints(c), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(c.Items(3), moved);
        for (qsizetype i = 0; i < c.Count(); ++i) {
            QCOMPARE(c.Items(i)->Index(), i);
            QCOMPARE(c.Items(i)->Collection(), &c);
        }
        QCOMPARE(moved->AfterParseCalls, 0);
        // Taking from itself changes nothing.
        c.TakeItems(c);
        QCOMPARE(c.Count(), 4);
        // Another collection class is refused, and nothing moves.
        TOtherTestCollection other;
        other.Add();
        try {
            // Class names must match exactly. A source derived from this class is still refused
            // with EConvertError, and neither collection changes.
            c.TakeItems(other);
            QFAIL("no error raised");
        } catch (const EConvertError &e) {
            QCOMPARE(e.Message(), u"Cannot assign a TOtherTestCollection to a TTestCollection"_qs);
        }
        QCOMPARE(other.Count(), 1);
        QCOMPARE(c.Count(), 4);
    }

    // The base Assign refuses even a source of the same class, naming both classes in the message.
    void baseAssignRefusesEverySource()
    {
        TTestCollectionItem target, source;
        try {
            target.Assign(source);
            QFAIL("no error raised");
        } catch (const EConvertError &e) {
            QCOMPARE(e.Message(), u"Cannot assign a TTestCollectionItem to a TTestCollectionItem"_qs);
        }
    }
};

// Runs without a GUI application object. The moc include supplies the meta-object for the Q_OBJECT
// class defined in this .cpp.
QTEST_GUILESS_MAIN(TestMiniXML)
#include "tst_minixml.moc"
