#pragma once

#include <string>
#include <string_view>

namespace brindlet {

/// A text export ready to be saved: its content, the file name to suggest and its media type.
struct TextFile {
    std::string text;
    std::string fileName;
    std::string mediaType;
};

/// Offers a text to the user as a file. The screens implement it with a native save dialog whose
/// suggested name is `fileName`; tests record what was offered.
class TextFileSaver {
public:
    virtual ~TextFileSaver() = default;

    /// Hands `text` to the user under `fileName`, typed as `mediaType`.
    virtual void downloadTextFile(
        std::string_view text, std::string_view fileName, std::string_view mediaType)
        = 0;

    void save(const TextFile& file) { downloadTextFile(file.text, file.fileName, file.mediaType); }
};

/// A name made from a user's display name that every file system can hold: the characters
/// / \ : * ? " < > | and control characters become "_".
std::string safeFileName(std::string_view name);

} // namespace brindlet
