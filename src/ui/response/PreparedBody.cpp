/*
 * Turns a received body and its headers into one finished object that the viewer can share.
 * prepareBody() first settles whether the body is binary, may try it as a picture, then takes one
 * of two paths: a hex view of the start, or text that is also laid out when it looks like JSON.
 */
#include "ui/response/PreparedBody.h"

#include "ui/response/BodyKind.h"
#include "ui/response/HexDump.h"
#include "ui/response/ResponseFormat.h"

#include <QBuffer>
#include <QImageReader>

namespace brindlet {

namespace {

void decodeImage(std::string_view body, PreparedBody& prepared)
{
    // No copy is made here, so `body` must stay alive until the reader is done; all three objects
    // end with this function.
    QByteArray bytes = QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asked before reading: the reader names a format it found by looking only until then.
    const QByteArray format = reader.format();
    if (reader.read(&prepared.image))
        prepared.imageFormat = QString::fromLatin1(format);
}

} // namespace

std::shared_ptr<const PreparedBody> prepareBody(std::string_view body, const Json& headers)
{
    auto prepared = std::make_shared<PreparedBody>();
    prepared->binary = isBinaryBody(body, headers);
    if (!body.empty() && mayBeImage(mediaTypeOf(headers), prepared->binary))
        decodeImage(body, *prepared);
    if (prepared->binary) {
        HexView hex;
        hex.text = hexDump(body);
        hex.lines = TextView::indexLines(hex.text);
        hex.note = hexDumpNote(std::min(body.size(), kHexViewBytes), body.size());
        prepared->hex = std::move(hex);
        return prepared;
    }
    prepared->text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    prepared->textLines = TextView::indexLines(prepared->text);
    if (!looksLikeJson(body, headers))
        return prepared;
    // Both limits are checked before layoutJson() does the costly work. A malformed body within
    // them gets no layout, and its refusal stays None.
    if (utf16Length(body) > kMaxParsedBodyChars)
        prepared->refusal = PrettyRefusal::TooLarge;
    else if (jsonNestingDepth(body) > kMaxParsedNesting)
        prepared->refusal = PrettyRefusal::TooDeep;
    else if ((prepared->layout = layoutJson(body)))
        prepared->layoutLines = TextView::indexLines(prepared->layout->text);
    return prepared;
}

} // namespace brindlet
