#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace brindlet {

/// One question of the help dialog.
struct HelpEntry {
    enum class Category { Basics, Variables, Collections, Advanced };

    QString id;
    Category category = Category::Basics;
    QString question;
    QString answer;
    /// Lower-case words that find the entry besides its own texts.
    QStringList keywords;
};

/// Every entry, grouped by category in display order.
const std::vector<HelpEntry>& helpEntries();

/// The category's heading.
QString helpCategoryTitle(HelpEntry::Category category);

/// Whether `entry` is shown for `search`: a blank search shows everything; otherwise the search,
/// lower-cased but not trimmed, must be in the lower-cased question or answer, or in a keyword.
bool helpEntryMatches(const HelpEntry& entry, const QString& search);

} // namespace brindlet
