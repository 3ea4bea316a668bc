// XkStoreEquationsOptions: how the equations text of a model or of chosen
// objects is written - plain text or HTML, by section or by object, what it
// includes, and the style sheet of the HTML form. The application keeps one
// set in the settings group "StoreOptions"; callers copy it and set the
// format for each use.
#pragma once

#include "foundation/XkException.h"

#include <QString>

class QSettings;

class XkStoreEquationsOptions
{
public:
    // The HTML format; any other value writes plain text.
    static constexpr int c_HtmlFormat = 1;

    int format = c_HtmlFormat;
    // Non-zero: by section; 0: by object.
    int arrangement = 1;
    QString localCssRootFolder;
    QString remoteCssRootFolder;
    // The style sheet's path below either root folder.
    QString cssLocation = QStringLiteral("Equations.css");
    bool includePredefinedReadOnly = false;
    bool includeTranslations = true;
    bool includeDocumentation = false;
    bool includeNotes = false;
    bool linkLocalCss = true;
    bool linkRemoteCss = true;
    bool embedCss = true;
    bool includeValues = false;
    // The column at which values continue on a new line.
    int lineWidth = 120;
    // The HTML left margin per nesting level, in the CSS unit.
    double indentation = 0.5;
    QString indentationUnit = QStringLiteral("cm");

    // The remote root folder, "/" and the location, cleaned, with "/".
    QString RemoteCssFilePath() const;
    // The local root folder, "/" and the location, cleaned, with the
    // platform's separators.
    QString LocalCssFilePath() const;

    // The members kept in the settings, in the group "StoreOptions"; a
    // missing key keeps the member's value.
    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

    // The style sheet to embed cannot be opened.
    class CssReadException : public XkUserException
    {
    public:
        using XkUserException::XkUserException;
    };
};
