// Documentation texts as plain text, read from and written to their HTML.
#include "kernel/model/XkDocumentationText.h"

#include "kernel/model/XkDocumentation.h"

#include <QRegularExpression>

namespace {

// The characters of one entity ("amp", "#39", "#x3BC"); the entity as it
// stands when it is none the text knows.
QString DocumentationEntity(const QString& name)
{
    if (name == QLatin1String("amp"))
        return QStringLiteral("&");
    if (name == QLatin1String("lt"))
        return QStringLiteral("<");
    if (name == QLatin1String("gt"))
        return QStringLiteral(">");
    if (name == QLatin1String("quot"))
        return QStringLiteral("\"");
    if (name == QLatin1String("apos"))
        return QStringLiteral("'");
    if (name == QLatin1String("nbsp"))
        return QString(QChar(0x00A0));
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'))
            ? name.mid(2).toUInt(&ok, 16)
            : name.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF && !QChar::isSurrogate(code)) {
            const char32_t character = code;
            return QString::fromUcs4(&character, 1);
        }
    }
    return QLatin1Char('&') + name + QLatin1Char(';');
}

} // namespace

QString XkDocumentationPlainText(const XkTextDocument& document)
{
    QString html = document.ToHtml(false);
    // Only the body counts where the text is a whole page.
    const qsizetype bodyStart = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    if (bodyStart >= 0) {
        const qsizetype open = html.indexOf(QLatin1Char('>'), bodyStart);
        const qsizetype bodyEnd = html.indexOf(QLatin1String("</body"), 0, Qt::CaseInsensitive);
        html = html.mid(open + 1, bodyEnd > open ? bodyEnd - open - 1 : -1);
    }
    // Line feeds of the markup itself are white space: none next to a tag,
    // a blank elsewhere.
    static const QRegularExpression tagLineFeeds(QStringLiteral("(?<=>)[\\r\\n]+|[\\r\\n]+(?=<)"));
    html.remove(tagLineFeeds);
    html.replace(QLatin1String("\r\n"), QLatin1String(" "));
    html.replace(QLatin1Char('\n'), QLatin1Char(' '));
    static const QRegularExpression markup(QStringLiteral("<(/?)([A-Za-z0-9]*)[^>]*>"));
    QString text;
    bool paragraphSeen = false;
    qsizetype position = 0;
    for (QRegularExpressionMatchIterator it = markup.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        text += html.mid(position, match.capturedStart() - position);
        position = match.capturedEnd();
        const QString tag = match.captured(2).toLower();
        const bool closing = !match.captured(1).isEmpty();
        if (tag == QLatin1String("br")) {
            text += QLatin1Char('\n');
        } else if (!closing && (tag == QLatin1String("p") || tag == QLatin1String("div"))) {
            // Paragraphs after the first start on a line of their own.
            if (paragraphSeen)
                text += QLatin1Char('\n');
            paragraphSeen = true;
        }
    }
    text += html.mid(position);
    static const QRegularExpression entity(QStringLiteral("&(#?[A-Za-z0-9]+);"));
    QString plain;
    position = 0;
    for (QRegularExpressionMatchIterator it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        plain += text.mid(position, match.capturedStart() - position);
        plain += DocumentationEntity(match.captured(1));
        position = match.capturedEnd();
    }
    plain += text.mid(position);
    return plain;
}

void XkSetDocumentationPlainText(XkTextDocument& document, const QString& text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br />"));
    document.SetHtml(html);
}
