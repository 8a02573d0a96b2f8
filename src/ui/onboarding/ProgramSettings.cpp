/*
 * Keeps string values under text keys, either in an INI file or in a map in memory. The
 * constructor settles which one for the object's whole life, and value(), setValue() and
 * removeMark() branch on whether m_file is null. The marks and the four address getters are thin
 * layers over value() and setValue(), so they behave alike with both stores.
 */
#include "ui/onboarding/ProgramSettings.h"

#include <QDir>
#include <QSettings>

namespace brindlet {

ProgramSettings::ProgramSettings(const std::optional<std::string>& dataDir)
{
    if (dataDir)
        m_file = std::make_unique<QSettings>(
            QDir(QString::fromStdString(*dataDir)).filePath(QStringLiteral("brindlet.ini")),
            QSettings::IniFormat);
}

ProgramSettings::~ProgramSettings() = default;

bool ProgramSettings::mark(const char* key) const
{
    // A missing key yields the empty fallback and so reads as unset. The comparison is exact:
    // "True" or "1" also counts as unset.
    return value(QString::fromLatin1(key)) == QLatin1String("true");
}

void ProgramSettings::setMark(const char* key)
{
    setValue(QString::fromLatin1(key), QStringLiteral("true"));
}

void ProgramSettings::removeMark(const char* key)
{
    const QString name = QString::fromLatin1(key);
    if (m_file) {
        m_file->remove(name);
        m_file->sync();
    } else {
        m_memory.remove(name);
    }
}

QString ProgramSettings::jsonPlaceholderUrl() const
{
    return value(QStringLiteral("examples/jsonplaceholder_url"),
        QStringLiteral("https://jsonplaceholder.typicode.com"));
}

QString ProgramSettings::httpbinUrl() const
{
    return value(QStringLiteral("examples/httpbin_url"), QStringLiteral("https://httpbin.org"));
}

QString ProgramSettings::diagnosticsEchoUrl() const
{
    return value(QStringLiteral("diagnostics/echo_url"), QStringLiteral("https://httpbin.org"));
}

QString ProgramSettings::diagnosticsTlsUrl() const
{
    return value(QStringLiteral("diagnostics/tls_url"), QStringLiteral("https://www.example.com"));
}

QString ProgramSettings::value(const QString& key, const QString& fallback) const
{
    const QVariant stored = m_file ? m_file->value(key) : m_memory.value(key);
    // The fallback stands in only for a missing key. A key stored with empty text is valid and
    // comes back empty, not as the default address.
    return stored.isValid() ? stored.toString() : fallback;
}

void ProgramSettings::setValue(const QString& key, const QString& value)
{
    if (m_file) {
        m_file->setValue(key, value);
        // Written at once: the marks must survive a crash right after the welcome.
        m_file->sync();
    } else {
        m_memory.insert(key, value);
    }
}

} // namespace brindlet
