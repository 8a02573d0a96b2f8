/*
 * Holds the fixed set of help questions and the rule for finding them. The list is built and
 * translated once, on the first call to helpEntries(), and later callers share that same vector.
 * Matching is a plain substring test on lower-cased text with no ranking, so the order of the list
 * is the order in which matches appear within a category.
 */
#include "ui/onboarding/HelpEntries.h"

#include <QCoreApplication>

namespace brindlet {

namespace {

// These are free functions without a QObject's tr(), so the translation context is named by hand.
// It must equal the context under which the texts are stored in the translation files, or they
// stay in English.
QString tr(const char* text)
{
    return QCoreApplication::translate("brindlet::HelpDialog", text);
}

// Splits at commas and trims nothing. "url,question mark" gives "url" and "question mark", while a
// space after a comma would become part of the next keyword. The Latin-1 conversion means keywords
// should stay within ASCII.
QStringList words(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

std::vector<HelpEntry> buildEntries()
{
    using C = HelpEntry::Category;
    // Keywords must be written in lower case, because helpEntryMatches() lower-cases the search
    // but not them. They are not translated, so the English words find an entry in any interface
    // language. The id also becomes part of the widget name in the help dialog, so each entry
    // needs its own.
    return {
        { QStringLiteral("send-request"), C::Basics, tr("How do I send a request?"),
            tr("Enter a URL in the request bar, select the HTTP method (GET, POST, etc.), and click Send. "
               "The response will appear in the panel below."),
            words("send,request,url,get,post,api") },
        { QStringLiteral("add-headers"), C::Basics, tr("How do I add headers to my request?"),
            tr("Click the \"Headers\" tab in the request panel. Add key-value pairs for your headers. "
               "Common headers include Authorization, Content-Type, and Accept."),
            words("headers,authorization,content-type,accept") },
        { QStringLiteral("request-body"), C::Basics, tr("How do I send data in the request body?"),
            tr("Click the \"Body\" tab, select your content type (JSON, Form Data, etc.), and enter your "
               "data. For JSON, make sure to use valid JSON syntax."),
            words("body,json,form,data,post,put") },
        { QStringLiteral("view-response"), C::Basics, tr("How do I view the response?"),
            tr("After sending a request, the response appears below. Use \"Pretty\" for formatted JSON, "
               "\"Raw\" for plain text, or \"Headers\" to see response headers."),
            words("response,pretty,raw,json,view") },
        { QStringLiteral("what-variables"), C::Variables, tr("What are environment variables?"),
            tr("Variables let you store values like API keys, base URLs, or tokens. Use {{variableName}} "
               "syntax in your requests, and the value gets replaced when you send."),
            words("variables,environment,store,values") },
        { QStringLiteral("use-variables"), C::Variables, tr("How do I use variables in requests?"),
            tr("Type {{variableName}} anywhere in your URL, headers, or body. Example: "
               "{{baseUrl}}/api/users or Authorization: Bearer {{token}}"),
            words("use,variables,syntax,double,braces") },
        { QStringLiteral("create-environment"), C::Variables, tr("How do I create an environment?"),
            tr("Open the Environments panel in the sidebar and click +. Create a new environment and add "
               "your variables as key-value pairs."),
            words("create,environment,new,settings") },
        { QStringLiteral("save-response-variable"), C::Variables,
            tr("How do I save a response value as a variable?"),
            tr("In the Pretty response view, right-click on any JSON value and select \"Save as "
               "Variable\". Choose a name and the environment to save it to."),
            words("save,response,variable,right-click,extract") },
        { QStringLiteral("what-collections"), C::Collections, tr("What are collections?"),
            tr("Collections are folders that group related API requests together. Use them to organize "
               "requests by project, feature, or workflow."),
            words("collections,organize,group,folder") },
        { QStringLiteral("create-collection"), C::Collections, tr("How do I create a collection?"),
            tr("Click the + button in the Collections panel on the left sidebar. Give your collection a "
               "name and optionally a description."),
            words("create,collection,new,add") },
        { QStringLiteral("save-request"), C::Collections, tr("How do I save a request to a collection?"),
            tr("After configuring your request, click Save (or Ctrl + S). Select the collection and "
               "folder where you want to save it."),
            words("save,request,collection,store") },
        { QStringLiteral("import-export"), C::Collections, tr("How do I import or export collections?"),
            tr("Use Import in the sidebar to bring in Postman collections or OpenAPI specs. Use Export to "
               "save your collections as JSON files for sharing or backup."),
            words("import,export,postman,openapi,share,backup") },
        { QStringLiteral("query-params"), C::Advanced, tr("How do I add query parameters?"),
            tr("Click the \"Params\" tab to add query parameters as key-value pairs. They will "
               "automatically be appended to your URL as ?key=value&key2=value2."),
            words("query,params,parameters,url,question mark") },
        { QStringLiteral("authentication"), C::Advanced, tr("How do I handle authentication?"),
            tr("Click the \"Auth\" tab to configure authentication. Choose your auth type (Bearer Token, "
               "Basic Auth, API Key) and enter your credentials."),
            words("auth,authentication,bearer,token,basic,api key") },
    };
}

} // namespace

// The local static is initialised once, on the first call, and the reference stays valid until the
// program shuts down. Translators have to be installed before that call, since a later change of
// language does not reach the stored texts. The category titles differ: they are translated at
// each call.
const std::vector<HelpEntry>& helpEntries()
{
    static const std::vector<HelpEntry> entries = buildEntries();
    return entries;
}

QString helpCategoryTitle(HelpEntry::Category category)
{
    switch (category) {
    case HelpEntry::Category::Basics:
        return tr("Getting Started");
    case HelpEntry::Category::Variables:
        return tr("Variables");
    case HelpEntry::Category::Collections:
        return tr("Collections");
    case HelpEntry::Category::Advanced:
        return tr("Advanced");
    }
    // Reached only by a value outside the enumeration, which gets an empty heading. Without a
    // default case, compilers can warn when a new category is missing from the switch.
    return {};
}

// The search is taken as one piece, not as separate words. With the English texts, "save variable"
// finds nothing, although the entry on saving a response value contains both words, because they
// never stand side by side.
bool helpEntryMatches(const HelpEntry& entry, const QString& search)
{
    // Trimming is used for this test only. Spaces around a real search still count in the
    // comparisons below.
    if (search.trimmed().isEmpty())
        return true;
    const QString needle = search.toLower();
    if (entry.question.toLower().contains(needle) || entry.answer.toLower().contains(needle))
        return true;
    // The keyword must contain the search, not the other way round: "extr" finds the keyword
    // "extract", but "extracting" does not. This also lets results appear while a word is still
    // being typed.
    for (const QString& keyword : entry.keywords) {
        if (keyword.contains(needle))
            return true;
    }
    return false;
}

} // namespace brindlet
