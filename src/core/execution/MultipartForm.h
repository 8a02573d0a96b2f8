#pragma once

#include <string>
#include <string_view>

namespace brindlet {

/// Builds a multipart/form-data body (RFC 7578) the way an HTML form submission encodes it.
class MultipartForm {
public:
    /// A form with a fresh random boundary.
    MultipartForm();
    explicit MultipartForm(std::string boundary);

    void addText(std::string_view name, std::string_view value);
    void addFile(std::string_view name, std::string_view fileName, std::string_view bytes);

    /// "multipart/form-data; boundary=…".
    std::string contentType() const;
    /// The finished body; the form is left empty.
    std::string takeBody();

private:
    void openPart(std::string_view name);

    std::string m_boundary;
    std::string m_body;
};

} // namespace brindlet
