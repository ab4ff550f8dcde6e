/*
 * Tests the stream compressor and decompressor against zlib's own one-shot routines. Data passed
 * through CompressStream must inflate under uncompress and come back whole through
 * DecompressStream, and streams made by compress2 must read back too. The helpers wrap QBuffer
 * pairs around each call, build seeded random bytes and repetitive text, and supply a device whose
 * reads fail. Each data-driven slot pairs a _data method that adds rows with a test that fetches
 * them. Rows cover block boundaries, header bytes per level, starting positions, the output cap,
 * stopping at the trailer and error messages.
 */
#include "vrelZLib.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>
#include <zlib.h>

namespace {

// Reads from a read-only buffer over data and collects into result, so the caller sees exactly the
// bytes CompressStream wrote; any exception it raises passes on to the test.
QByteArray compress(const QByteArray &data, TCompressionLevel level = TCompressionLevel::clDefault)
{
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer out(&result);
    out.open(QIODevice::WriteOnly);
    CompressStream(in, out, level);
    return result;
}

// The cap goes straight through to DecompressStream; tests that need the output written before an
// error call DecompressStream themselves.
QByteArray decompress(const QByteArray &stream, qint64 maxOutput = kMaxInflatedSize)
{
    QBuffer in;
    in.setData(stream);
    in.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer out(&result);
    out.open(QIODevice::WriteOnly);
    DecompressStream(in, out, maxOutput);
    return result;
}

// zlib's own one-shot routines, as an independent check of the stream format.
QByteArray zlibInflate(const QByteArray &stream, qsizetype size)
{
    // The output holds only the expected size, so a stream that inflates to more than that fails
    // with zlib's buffer error and yields the marker below.
    QByteArray result(size, Qt::Uninitialized);
    uLongf length = uLongf(size);
    // Any result other than Z_OK returns a marker string, so QCOMPARE reports a mismatch instead
    // of the test crashing.
    if (uncompress(reinterpret_cast<Bytef *>(result.data()), &length,
                   reinterpret_cast<const Bytef *>(stream.constData()), uLong(stream.size())) != Z_OK)
        return "<not a valid stream>";
    // uncompress leaves the count of bytes it actually wrote in length.
    result.truncate(qsizetype(length));
    return result;
}

QByteArray zlibDeflate(const QByteArray &data)
{
    // compressBound is zlib's worst case for this input size, so compress2 cannot run out of room;
    // length is then cut to the real size below.
    uLongf length = compressBound(uLong(data.size()));
    QByteArray result(qsizetype(length), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(result.data()), &length,
              reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), Z_DEFAULT_COMPRESSION);
    result.truncate(qsizetype(length));
    return result;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes for the same size on every run, so a failing row repeats
    // exactly.
    QRandomGenerator generator(4711);
    for (char &c : data)
        c = char(generator.bounded(256));
    return data;
}

QByteArray menuLikeText(qsizetype size)
{
    QByteArray data;
    // Appends numbered lines until the size is reached and then truncates, so the result is
    // exactly size bytes and may end mid-line; the repeated markup gives deflate long matches, and
    // the lines also carry bytes above ASCII.
    for (int i = 0; data.size() < size; ++i)
        data += "  <Menu><Caption>[" + QByteArray::number(1000 + i) + "] \xB0\xED\xB0\xB4</Caption></Menu>\r\n";
    data.truncate(size);
    return data;
}

QByteArray bigEndian32(quint32 v)
{
    // The zlib trailer stores Adler-32 most significant byte first: 0x01020304 becomes 01 02 03
    // 04.
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

// A device that hands out its bytes and then fails instead of ending, as a
// file on a failing disk does.
class TFailingInput : public QIODevice {
public:
    // Opens itself at once, so a test can hand it straight to the code under test.
    explicit TFailingInput(QByteArray bytes) : FBytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once the bytes are used up it returns -1, a read error, rather than 0 for the end; with
        // no bytes the very first read fails.
        if (FBytes.isEmpty())
            return -1;
        const qint64 n = qMin(maxSize, qint64(FBytes.size()));
        memcpy(data, FBytes.constData(), size_t(n));
        // Drops what was handed out, so the next read continues from there.
        FBytes.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FBytes;
};

} // namespace

class TestZLib : public QObject {
    Q_OBJECT
private slots:
    // Each input is crossed with each of the four levels, giving 32 rows; the sizes kZBlockSize -
    // 1, kZBlockSize and kZBlockSize + 1 sit on either side of a block boundary.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("level");
        const struct {
            const char *name;
            QByteArray data;
        } inputs[] = {
            {"empty", QByteArray()},
            {"one byte", QByteArray("x")},
            {"one block less one", randomBytes(kZBlockSize - 1)},
            {"one block", randomBytes(kZBlockSize)},
            {"one block and one", randomBytes(kZBlockSize + 1)},
            {"random, seven blocks and a bit", randomBytes(7 * kZBlockSize + 123)},
            {"menu text, 300000 bytes", menuLikeText(300000)},
            {"zeros, 40 blocks", QByteArray(40 * kZBlockSize, '\0')},
        };
        const struct {
            const char *name;
            TCompressionLevel level;
        } levels[] = {{"none", TCompressionLevel::clNone},
                      {"fastest", TCompressionLevel::clFastest},
                      {"default", TCompressionLevel::clDefault},
                      {"max", TCompressionLevel::clMax}};
        // Row names join the two names, for example "one byte, max".
        for (const auto &input : inputs)
            for (const auto &level : levels)
                QTest::addRow("%s, %s", input.name, level.name) << input.data << int(level.level);
    }
    void roundTrip()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, level);
        const QByteArray stream = compress(data, TCompressionLevel(level));
        // zlib reads the stream first, so a format fault shows up even when the round trip agrees
        // with itself.
        QCOMPARE(zlibInflate(stream, data.size()), data);
        QCOMPARE(decompress(stream), data);
    }

    // Handed over in pieces of any size, a text deflates to the bytes that
    // CompressStream makes of it whole.
    void compressorTakesPiecesOfAnySize_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("piece");
        const QByteArray text = menuLikeText(300000);
        QTest::newRow("empty") << QByteArray() << 1;
        // A shorter text keeps the byte-at-a-time row quick while still crossing three block
        // boundaries.
        QTest::newRow("one byte at a time") << menuLikeText(3 * kZBlockSize + 5) << 1;
        QTest::newRow("odd pieces") << text << 4099;
        QTest::newRow("one block less one") << text << int(kZBlockSize - 1);
        QTest::newRow("one block") << text << int(kZBlockSize);
        QTest::newRow("one block and one") << randomBytes(5 * kZBlockSize) << int(kZBlockSize + 1);
        QTest::newRow("the whole at once") << text << int(text.size());
    }
    void compressorTakesPiecesOfAnySize()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, piece);
        QByteArray stream;
        // Receives each output block as it is made, checks that none exceeds kZBlockSize and
        // appends it to the stream.
        TZCompressor compressor(TCompressionLevel::clDefault, [&](QByteArrayView block) {
            QVERIFY(block.size() <= kZBlockSize);
            stream += block;
        });
        // The last piece is shortened to what remains: 10 bytes in pieces of 4 go as 4, 4 and 2.
        for (qsizetype at = 0; at < data.size(); at += piece)
            compressor.Write(QByteArrayView(data).sliced(at, std::min<qsizetype>(piece, data.size() - at)));
        // Finish comes once, after the last Write; the comparisons then treat the stream as
        // complete from header to trailer.
        compressor.Finish();
        // The way the input was cut must not change a single output byte.
        QCOMPARE(stream, compress(data));
        QCOMPARE(zlibInflate(stream, data.size()), data);
    }

    void headerFollowsTheLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("header");
        // The second byte carries the format's level hint and makes the 16-bit header a multiple
        // of 31: 0x7801 is 30721, which is 31 × 991, and 0x789C is 30876, which is 31 × 996.
        QTest::newRow("none") << int(TCompressionLevel::clNone) << QByteArray::fromHex("7801");
        // No compression and fastest share the lowest level hint.
        QTest::newRow("fastest") << int(TCompressionLevel::clFastest) << QByteArray::fromHex("7801");
        QTest::newRow("default") << int(TCompressionLevel::clDefault) << QByteArray::fromHex("789C");
        QTest::newRow("max") << int(TCompressionLevel::clMax) << QByteArray::fromHex("78DA");
    }
    void headerFollowsTheLevel()
    {
        QFETCH(int, level);
        QFETCH(QByteArray, header);
        QCOMPARE(compress(menuLikeText(1000), TCompressionLevel(level)).left(2), header);
    }

    void readsAnyValidStream()
    {
        const QByteArray data = menuLikeText(100000);
        // The stream comes from compress2, so the reader is checked against a writer other than
        // its own.
        QCOMPARE(decompress(zlibDeflate(data)), data);
    }

    void bothDirectionsStartAtTheCurrentPosition()
    {
        const QByteArray data = "prefix:" + menuLikeText(5000);
        QBuffer in;
        in.setData(data);
        in.open(QIODevice::ReadOnly);
        // Skips "prefix:", which is 7 bytes; only what follows may be compressed, hence
        // data.mid(7).
        in.seek(7);
        QByteArray stream;
        QBuffer out(&stream);
        out.open(QIODevice::WriteOnly);
        CompressStream(in, out, TCompressionLevel::clDefault);
        QCOMPARE(zlibInflate(stream, data.size()), data.mid(7));

        QBuffer packed;
        packed.setData("junk" + stream);
        packed.open(QIODevice::ReadOnly);
        // Skips the 4 bytes of "junk" so the reader starts at the zlib header.
        packed.seek(4);
        QByteArray text;
        QBuffer unpacked(&text);
        unpacked.open(QIODevice::WriteOnly);
        DecompressStream(packed, unpacked);
        QCOMPARE(text, data.mid(7));
    }

    // A valid stream in which an input block ends exactly where an output block
    // is full, with nothing more to give until the next input block: zlib then
    // reports that it could make no progress, which is not an error.
    void inputAndOutputBlocksEndTogether()
    {
        // 17 zero bytes, deflated and sync-flushed: 10 bytes, so that the header
        // (2), these 10 bytes and the next block's header (5) come to 17 too.
        const QByteArray zeros = QByteArray::fromHex("6260400300000000ffff");
        const quint16 storedLength = 40000;
        const QByteArray stored = randomBytes(storedLength);
        QByteArray stream = QByteArray::fromHex("7801") + zeros;
        // The byte 0x01 sets the final-block bit with block type 00, which means stored.
        stream += char(0x01); // final stored block
        // LEN is little-endian and NLEN is its one's complement: 40000 is 0x9C40, so the bytes are
        // 40 9C, then BF 63.
        stream += char(storedLength & 0xFF);
        stream += char(storedLength >> 8);
        stream += char(~storedLength & 0xFF);
        stream += char((~storedLength >> 8) & 0xFF);
        stream += stored;
        const QByteArray expected = QByteArray(17, '\0') + stored;
        // Adler-32 starts at 1 and runs over every inflated byte: the 17 zeros and the stored
        // bytes.
        stream += bigEndian32(quint32(adler32(1, reinterpret_cast<const Bytef *>(expected.constData()),
                                              uInt(expected.size()))));
        QCOMPARE(zlibInflate(stream, expected.size()), expected);
        QCOMPARE(decompress(stream), expected);
    }

    void errorsCarryZLibsMessages_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("message");
        const QByteArray valid = compress(menuLikeText(100000));
        QByteArray badCheck = valid;
        // Flipping the lowest bit of the last trailer byte spoils only the Adler-32, so the
        // deflate data still inflates and the error comes from the check.
        badCheck[badCheck.size() - 1] = char(badCheck.back() ^ 1);
        QTest::newRow("plain text") << QByteArray("<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n")
                                    << "data error";
        // An empty or cut stream ends before the trailer, which zlib reports as a buffer error.
        QTest::newRow("empty") << QByteArray() << "buffer error";
        QTest::newRow("header only") << valid.left(2) << "buffer error";
        QTest::newRow("cut in the middle") << valid.left(valid.size() / 2) << "buffer error";
        QTest::newRow("trailer missing") << valid.chopped(4) << "buffer error";
        QTest::newRow("wrong check value") << badCheck << "data error";
        // Header asking for a preset dictionary (id 1), then some data.
        QTest::newRow("preset dictionary") << QByteArray::fromHex("78BB00000001") + valid.mid(2)
                                           << "need dictionary";
    }
    void errorsCarryZLibsMessages()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, message);
        try {
            decompress(stream);
            // Reached only if decompress returns without raising.
            QFAIL("no error raised");
        } catch (const EZCompressionError &e) {
            QCOMPARE(e.Message(), message);
        }
    }

    void inflatedSizeIsCapped_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("maxOutput");
        QTest::addColumn<bool>("fits");
        // A cap equal to the inflated size still fits, so the cap is inclusive.
        QTest::newRow("exactly the cap") << qint64(100000) << qint64(100000) << true;
        QTest::newRow("one byte over") << qint64(100000) << qint64(99999) << false;
        // 64 MiB of one repeated byte compresses at max level to a small stream, which must still
        // be stopped at the 1 MiB cap.
        QTest::newRow("small stream, 64 MiB of zeros") << (qint64(64) << 20) << (qint64(1) << 20) << false;
    }
    void inflatedSizeIsCapped()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, maxOutput);
        QFETCH(bool, fits);
        const QByteArray stream = compress(QByteArray(size, 'a'), TCompressionLevel::clMax);
        QBuffer in;
        in.setData(stream);
        in.open(QIODevice::ReadOnly);
        QByteArray result;
        QBuffer out(&result);
        out.open(QIODevice::WriteOnly);
        try {
            DecompressStream(in, out, maxOutput);
            QVERIFY(fits);
            QCOMPARE(result.size(), size);
        } catch (const EZCompressionError &) {
            QVERIFY(!fits);
            // On failure, nothing beyond the cap may have been written.
            QVERIFY(result.size() <= maxOutput);
        }
    }

    void stopsAtTheEndOfTheStream_data()
    {
        QTest::addColumn<QByteArray>("trailing");
        QTest::newRow("a few bytes") << QByteArray("garbage");
        QTest::newRow("a second stream") << compress("second");
        QTest::newRow("more than a block") << randomBytes(3 * kZBlockSize);
    }
    void stopsAtTheEndOfTheStream()
    {
        QFETCH(QByteArray, trailing);
        const QByteArray data = menuLikeText(50000);
        const QByteArray stream = compress(data);
        QBuffer in;
        in.setData(stream + trailing);
        in.open(QIODevice::ReadOnly);
        QByteArray result;
        QBuffer out(&result);
        out.open(QIODevice::WriteOnly);
        DecompressStream(in, out);
        QCOMPARE(result, data);
        // The input must be left just after the trailer, so that the trailing bytes stay for the
        // next reader even when they fill more than a block.
        QCOMPARE(in.pos(), stream.size());
    }

    // A read error part-way through the input is an error in either
    // direction: compressing must not write a valid stream of only the part
    // that was read.
    void inputThatFailsIsAFileError_data()
    {
        QTest::addColumn<bool>("compressing");
        QTest::addColumn<QByteArray>("readable");
        // One and a half blocks are readable, then reads fail.
        QTest::newRow("compress") << true << menuLikeText(3 * kZBlockSize / 2);
        QTest::newRow("compress, nothing readable") << true << QByteArray();
        // A cut stream alone would give "buffer error"; here the failing read must be reported as
        // a file error instead.
        QTest::newRow("decompress") << false << compress(randomBytes(4 * kZBlockSize)).left(kZBlockSize + 10);
    }
    void inputThatFailsIsAFileError()
    {
        QFETCH(bool, compressing);
        QFETCH(QByteArray, readable);
        TFailingInput in(readable);
        QByteArray result;
        QBuffer out(&result);
        out.open(QIODevice::WriteOnly);
        try {
            if (compressing)
                CompressStream(in, out, TCompressionLevel::clDefault);
            else
                DecompressStream(in, out);
            QFAIL("no error raised");
        } catch (const EZCompressionError &e) {
            QCOMPARE(e.Message(), u"file error"_qs);
        }
    }

    void outputThatCannotBeWrittenIsAFileError()
    {
        QBuffer in;
        in.setData("text");
        in.open(QIODevice::ReadOnly);
        QByteArray target;
        QBuffer out(&target);
        // Opened read-only so that every write fails; ignoreMessage expects the warning Qt prints
        // for such a write, so it is not counted as unexpected output.
        out.open(QIODevice::ReadOnly);
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
        try {
            CompressStream(in, out, TCompressionLevel::clDefault);
            QFAIL("no error raised");
        } catch (const EZCompressionError &e) {
            QCOMPARE(e.Message(), u"file error"_qs);
        }
    }
};

// Runs the slots under a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(TestZLib)
#include "tst_zlib.moc"
