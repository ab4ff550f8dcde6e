// zlib streams (RFC 1950) for the compressed form of menu files.
#pragma once

#include "vrelErrors.h"
#include "vrelGlobal.h"

#include <QByteArrayView>
#include <QtGlobal>
#include <functional>
#include <memory>

class QIODevice;

// Any zlib failure; the text is zlib's own message for the result code
// ("data error", "buffer error", ...).
class EZLibError : public EVrelError {
public:
    using EVrelError::EVrelError;
};

class EZCompressionError : public EZLibError {
public:
    using EZLibError::EZLibError;
    static EZCompressionError FromResult(int zlibResult);
};

enum class TCompressionLevel { clNone, clFastest, clDefault, clMax };

// Size of the input and output blocks that both directions stream through.
inline constexpr qint64 kZBlockSize = 32768;
// Largest output DecompressStream produces unless told otherwise: a small
// hostile stream must not exhaust memory.
inline constexpr qint64 kMaxInflatedSize = qint64(1) << 30;

// Deflates everything from the current position of `in` to its end into `out`
// (window bits 15, memory level 8, default strategy). A read error of `in`
// raises EZCompressionError ("file error"); it is never taken for the end.
void CompressStream(QIODevice &in, QIODevice &out, TCompressionLevel level);

// Deflates a text handed over in pieces of any size, as CompressStream does
// for the whole text: the input goes to zlib in blocks of kZBlockSize bytes
// and each output block is handed to `output` as it is made, so the text
// need never be held whole. The same text gives the same bytes as
// CompressStream, however it is cut into pieces.
class TZCompressor {
public:
    using TOutput = std::function<void(QByteArrayView)>;
    TZCompressor(TCompressionLevel level, TOutput output);
    ~TZCompressor();
    TZCompressor(const TZCompressor &) = delete;
    TZCompressor &operator=(const TZCompressor &) = delete;

    void Write(QByteArrayView piece);
    // Ends the stream; nothing may be written after it.
    void Finish();

private:
    struct TState;
    // Deflates the input block gathered so far (with `flush`).
    void deflateBlock(int flush);
    std::unique_ptr<TState> FState;
};
// Whether `head`, the first bytes of some data, starts a zlib stream that
// really inflates: a valid header, and every byte of `head` after it decodes
// without error. Text that only starts like a header ("x^") is no stream.
bool StartsZlibStream(QByteArrayView head);

// Inflates the zlib stream that starts at the current position of `in` into
// `out`. Bytes after the end of the stream are left unread. A stream that asks
// for a preset dictionary, one that ends early, and one whose output would pass
// `maxOutput` bytes raise EZCompressionError, and so does a read error of `in`.
// Exported from libvrelcore for libvrel's checks; this header is not installed.
VREL_EXPORT void DecompressStream(QIODevice &in, QIODevice &out, qint64 maxOutput = kMaxInflatedSize);
