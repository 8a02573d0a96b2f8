#include "ui/response/PreparedBody.h"

#include "ui/response/ResponseFormat.h"

namespace brindlet {

std::shared_ptr<const PreparedBody> prepareBody(std::string_view body, const Json& headers)
{
    auto prepared = std::make_shared<PreparedBody>();
    prepared->text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    prepared->textLines = TextView::indexLines(prepared->text);
    prepared->parsed = parseJsonBody(body, headers);
    if (prepared->parsed && !isEmptyLike(*prepared->parsed)) {
        prepared->layout = layoutJson(*prepared->parsed);
        prepared->layoutLines = TextView::indexLines(prepared->layout->text);
    }
    return prepared;
}

} // namespace brindlet
