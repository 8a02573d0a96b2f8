#pragma once

#include <QString>

namespace brindlet {

/// `one` for a count of 1, `many` for any other, with the count put in for "%1". Both texts
/// are written out in full, so each reads right without plural rules from translation files.
inline QString counted(qint64 count, const QString& one, const QString& many)
{
    return (count == 1 ? one : many).arg(count);
}

} // namespace brindlet
