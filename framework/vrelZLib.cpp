/*
 * Wraps zlib's deflate and inflate around QIODevice streams and a push-style compressor, moving
 * data in kZBlockSize blocks and turning every negative zlib result into EZCompressionError.
 * TZCompressor gathers written bytes into one input block and deflates it only when the block is
 * full. Because of that, the output does not depend on how the caller cuts the text into pieces.
 * Finish must be called once to deflate the rest and end the stream. DecompressStream inflates
 * until zlib reports the end, then steps a seekable input back so that the bytes after the stream
 * stay unread.
 */
#include "vrelZLib.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

EZCompressionError EZCompressionError::FromResult(int zlibResult)
{
    return EZCompressionError(QString::fromLatin1(zError(zlibResult)));
}

namespace {

// zlib's error codes are negative; positive results such as Z_STREAM_END and Z_NEED_DICT pass
// through for the caller to judge.
int check(int result)
{
    if (result < 0)
        throw EZCompressionError::FromResult(result);
    return result;
}

int zlibLevel(TCompressionLevel level)
{
    switch (level) {
    case TCompressionLevel::clNone: return Z_NO_COMPRESSION;
    case TCompressionLevel::clFastest: return Z_BEST_SPEED;
    case TCompressionLevel::clDefault: return Z_DEFAULT_COMPRESSION;
    case TCompressionLevel::clMax: return Z_BEST_COMPRESSION;
    }
    // Reached only for a value outside the four enumerators.
    return Z_DEFAULT_COMPRESSION;
}

void writeAll(QIODevice &out, const char *data, qint64 size)
{
    // A short write is reported with Z_ERRNO, whose zlib message is "file error".
    if (size > 0 && out.write(data, size) != size)
        throw EZCompressionError::FromResult(Z_ERRNO);
}

// The next block of `in`; 0 at its end. A read error is not the end of the
// input: it raises "file error" rather than let a shortened stream pass.
qint64 readBlock(QIODevice &in, std::vector<char> &block)
{
    const qint64 n = in.read(block.data(), qint64(block.size()));
    if (n < 0)
        throw EZCompressionError::FromResult(Z_ERRNO);
    return n;
}

// Ends a zlib stream on every path out of the routines below.
template <int (*End)(z_streamp)>
struct StreamGuard {
    z_stream &Stream;
    ~StreamGuard() { End(&Stream); }
};

} // namespace

struct TZCompressor::TState {
    z_stream Stream{};
    TOutput Output;
    std::vector<char> In = std::vector<char>(size_t(kZBlockSize));
    std::vector<char> Out = std::vector<char>(size_t(kZBlockSize));
    qint64 Gathered = 0; // bytes of In waiting for zlib
    bool Open = false;

    // Open is set only after deflateInit2 succeeds, so a stream whose init failed in the
    // constructor is never ended here.
    ~TState()
    {
        if (Open)
            deflateEnd(&Stream);
    }
};

TZCompressor::TZCompressor(TCompressionLevel level, TOutput output) : FState(std::make_unique<TState>())
{
    FState->Output = std::move(output);
    check(deflateInit2(&FState->Stream, zlibLevel(level), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY));
    FState->Open = true;
}

TZCompressor::~TZCompressor() = default;

void TZCompressor::Write(QByteArrayView piece)
{
    TState &s = *FState;
    while (!piece.isEmpty()) {
        // Example: with 30000 bytes gathered, a 5000-byte piece first fills the block with 2768
        // bytes and deflates it, then gathers the remaining 2232.
        const qint64 n = std::min<qint64>(kZBlockSize - s.Gathered, piece.size());
        std::memcpy(s.In.data() + s.Gathered, piece.data(), size_t(n));
        s.Gathered += n;
        piece = piece.sliced(n);
        if (s.Gathered == kZBlockSize)
            deflateBlock(Z_NO_FLUSH);
    }
}

void TZCompressor::Finish()
{
    // The partial block goes in with Z_NO_FLUSH, just as a full one would, so Z_FINISH always runs
    // on empty input and the call sequence stays the same whatever the piece sizes.
    if (FState->Gathered > 0)
        deflateBlock(Z_NO_FLUSH);
    deflateBlock(Z_FINISH);
}

void TZCompressor::deflateBlock(int flush)
{
    TState &s = *FState;
    z_stream &z = s.Stream;
    z.next_in = s.Gathered > 0 ? reinterpret_cast<Bytef *>(s.In.data()) : nullptr;
    z.avail_in = uInt(s.Gathered);
    s.Gathered = 0;
    int result;
    // Without Z_FINISH, deflate is called again while input remains or the output block came back
    // full, since more output may be waiting; with Z_FINISH it runs until zlib reports the stream
    // end.
    do {
        z.next_out = reinterpret_cast<Bytef *>(s.Out.data());
        z.avail_out = uInt(kZBlockSize);
        result = check(deflate(&z, flush));
        const qint64 made = kZBlockSize - z.avail_out;
        if (made > 0)
            s.Output(QByteArrayView(s.Out.data(), made));
    } while (flush == Z_FINISH ? result != Z_STREAM_END : (z.avail_in > 0 || z.avail_out == 0));
}

void CompressStream(QIODevice &in, QIODevice &out, TCompressionLevel level)
{
    TZCompressor compressor(level, [&](QByteArrayView block) { writeAll(out, block.data(), block.size()); });
    std::vector<char> block(kZBlockSize);
    for (;;) {
        const qint64 n = readBlock(in, block);
        if (n == 0)
            break;
        compressor.Write(QByteArrayView(block.data(), n));
    }
    compressor.Finish();
}

bool StartsZlibStream(QByteArrayView head)
{
    if (head.size() < 2)
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    StreamGuard<inflateEnd> guard{z};
    std::vector<char> outBuf(kZBlockSize);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(head.data()));
    z.avail_in = uInt(head.size());
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(outBuf.data());
        z.avail_out = uInt(kZBlockSize);
        const int result = inflate(&z, Z_NO_FLUSH);
        // Using all of head without an error means the bytes inflate so far; checking the header
        // alone would accept text that merely starts like one.
        if (result == Z_STREAM_END || (result == Z_OK && z.avail_in == 0))
            return true;
        // Z_BUF_ERROR with no input left only means head ran out; any other result is no stream.
        if (result != Z_OK)
            return result == Z_BUF_ERROR && z.avail_in == 0;
    }
}

void DecompressStream(QIODevice &in, QIODevice &out, qint64 maxOutput)
{
    std::vector<char> inBuf(kZBlockSize), outBuf(kZBlockSize);
    z_stream z{};
    check(inflateInit(&z));
    StreamGuard<inflateEnd> guard{z};
    qint64 produced = 0;

    // Returns true once zlib reports the end of the stream.
    auto drain = [&](int flush) {
        for (;;) {
            z.next_out = reinterpret_cast<Bytef *>(outBuf.data());
            z.avail_out = uInt(kZBlockSize);
            const int result = inflate(&z, flush);
            // With all input used up and the last output block exactly full,
            // zlib reports that it could make no progress: it needs the next
            // input block. Only at the end of the input is that an early end.
            if (result == Z_BUF_ERROR && flush == Z_NO_FLUSH && z.avail_in == 0)
                return false;
            check(result);
            const qint64 n = kZBlockSize - z.avail_out;
            produced += n;
            // The limit is checked before the write, so out never receives more than maxOutput
            // bytes.
            if (produced > maxOutput)
                throw EZCompressionError(QStringLiteral("decompressed data exceeds %1 bytes").arg(maxOutput));
            writeAll(out, outBuf.data(), n);
            if (result == Z_STREAM_END)
                return true;
            if (result == Z_NEED_DICT)
                throw EZCompressionError::FromResult(Z_NEED_DICT);
            // Input is used up and the output block still has room, so zlib needs the next input
            // block; a full output block may hide more output, so the loop goes on.
            if (z.avail_in == 0 && z.avail_out != 0)
                return false;
        }
    };

    for (;;) {
        const qint64 n = readBlock(in, inBuf);
        if (n == 0)
            break;
        z.next_in = reinterpret_cast<Bytef *>(inBuf.data());
        z.avail_in = uInt(n);
        if (drain(Z_NO_FLUSH)) {
            // Leave whatever follows the stream unread for the caller.
            if (z.avail_in > 0 && !in.isSequential())
                in.seek(in.pos() - z.avail_in);
            return;
        }
    }
    // Input is exhausted before the stream end: Z_FINISH with no input either completes the stream
    // or fails, through check or a false return, as an early end.
    z.next_in = nullptr;
    z.avail_in = 0;
    if (!drain(Z_FINISH))
        throw EZCompressionError::FromResult(Z_BUF_ERROR); // the stream ended early
}
