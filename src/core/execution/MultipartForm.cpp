/*
 * Appends each field to one growing body string. `openPart` writes the delimiter and the start of
 * the part's header, and the add methods finish the header and write the content. `takeBody`
 * writes the closing delimiter, so it must come after the last part. The body and `contentType`
 * share one boundary, which the receiver needs to split the parts.
 */
#include "core/execution/MultipartForm.h"

#include <random>
#include <utility>

namespace brindlet {
namespace {

// Lone CR and lone LF become CRLF, as form submission normalises line breaks.
std::string withCrlfLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // An existing CRLF is one break: its LF is skipped, or "\r\n" would come out as two
            // breaks.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Names and file names sit inside a quoted header parameter.
std::string escapedForHeader(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\n':
            out += "%0A";
            break;
        case '\r':
            out += "%0D";
            break;
        case '"':
            out += "%22";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string randomBoundary()
{
    static constexpr std::string_view kAlphabet
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // The upper bound is inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string boundary = "----BrindletFormBoundary";
    for (int i = 0; i < 16; ++i)
        boundary += kAlphabet[pick(device)];
    return boundary;
}

} // namespace

MultipartForm::MultipartForm()
    : MultipartForm(randomBoundary())
{
}

MultipartForm::MultipartForm(std::string boundary)
    : m_boundary(std::move(boundary))
{
}

// Leaves the header line unfinished, so that `addFile` can append the file name to it.
void MultipartForm::openPart(std::string_view name)
{
    m_body += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"";
    // Breaks are normalised before escaping, so a lone LF in a name becomes "%0D%0A"; once
    // escaped, no break would be left to normalise.
    m_body += escapedForHeader(withCrlfLineBreaks(name));
    m_body += '"';
}

void MultipartForm::addText(std::string_view name, std::string_view value)
{
    openPart(name);
    m_body += "\r\n\r\n" + withCrlfLineBreaks(value) + "\r\n";
}

void MultipartForm::addFile(std::string_view name, std::string_view fileName, std::string_view bytes)
{
    openPart(name);
    m_body += "; filename=\"" + escapedForHeader(fileName)
        + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    // File bytes go in untouched, since converting line breaks would corrupt binary content.
    m_body.append(bytes);
    m_body += "\r\n";
}

std::string MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

std::string MultipartForm::takeBody()
{
    m_body += "--" + m_boundary + "--\r\n";
    // The boundary stays, so `contentType` still matches the body just taken.
    return std::exchange(m_body, {});
}

} // namespace brindlet
