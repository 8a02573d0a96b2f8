/*
 * Builds Unix shell scripts of cURL commands from one request or a whole collection and hands them
 * to a saver. A collection's folder tree is first flattened, then written as a header and one
 * named block per request. A request that yields no command is an error on its own, but is left
 * out of a collection's script.
 */
#include "core/formats/CurlScripts.h"

#include <string>
#include <vector>

namespace brindlet {
namespace {

constexpr CurlOptions kScriptOptions { .multiLine = true, .shell = CurlShell::Unix };

// Walks depth first, so requests keep their tree order. The pointers are borrowed, so the tree
// must stay unchanged while `out` is in use.
void collectRequests(const std::vector<CollectionNode>& nodes, std::vector<const RequestItem*>& out)
{
    for (const auto& node : nodes) {
        if (node.isFolder())
            collectRequests(node.folder().items, out);
        else
            out.push_back(&node.requestItem());
    }
}

} // namespace

std::string curlScriptCommentText(std::string_view text, CurlShell shell)
{
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A line feed in a name would end the comment and let the rest run as a command, so
        // control bytes become spaces. Bytes from 0x80 up pass through, keeping UTF-8 intact. For
        // cmd, "50%" becomes "50%%".
        if (byte < 0x20 || byte == 0x7F)
            line += ' ';
        else if (shell == CurlShell::Cmd && (c == '%' || c == '^'))
            line.append(2, c);
        else
            line += c;
    }
    return line;
}

Result<TextFile> curlRequestScript(const RequestItem& item)
{
    // The blank error only marks a missing URL; it is replaced by the message below, as is a
    // generator failure.
    auto command = item.request.url.empty() ? std::unexpected(Error {})
                                            : generateCurlCommand(item.request, kScriptOptions);
    if (!command)
        return std::unexpected(Error::make("invalid_request", "Cannot export request: URL is required"));
    return TextFile { std::move(*command), safeFileName(item.name.empty() ? "request" : item.name) + ".sh",
        "text/plain" };
}

std::optional<TextFile> curlCollectionScript(const Collection& collection)
{
    std::vector<const RequestItem*> items;
    collectRequests(collection.items, items);
    if (items.empty())
        return std::nullopt;
    std::string text = "#!/bin/bash\n# " + curlScriptCommentText(collection.name, CurlShell::Unix)
        + "\n# Exported from Brindlet\n# Total requests: " + std::to_string(items.size()) + "\n";
    for (const RequestItem* item : items) {
        if (item->request.url.empty())
            continue;
        const auto command = generateCurlCommand(item->request, kScriptOptions);
        if (!command)
            continue;
        // The leading line feed makes the empty line between blocks. The name must stay directly
        // above its command, where the importer looks for it.
        text += "\n# " + curlScriptCommentText(item->name, CurlShell::Unix) + "\n" + *command + "\n";
    }
    // Blocks are separated by one empty line and the script has no final line feed.
    text.pop_back();
    return TextFile { std::move(text),
        safeFileName(collection.name.empty() ? "collection" : collection.name) + "_curl.sh", "text/plain" };
}

Result<void> exportRequestToCurl(const RequestItem& item, TextFileSaver& saver)
{
    auto file = curlRequestScript(item);
    if (!file)
        return std::unexpected(file.error());
    saver.save(*file);
    return {};
}

bool exportCollectionToCurl(const Collection& collection, TextFileSaver& saver)
{
    const auto file = curlCollectionScript(collection);
    if (file)
        saver.save(*file);
    return file.has_value();
}

} // namespace brindlet
