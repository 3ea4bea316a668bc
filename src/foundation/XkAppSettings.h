// The application's name and the application settings that lower layers read.
#pragma once

#include <QString>

// The application object derives from this class and installs itself with
// SetCurrent when it starts, overriding the accessors with its user
// settings; until then (and in tests) a default instance answers with the
// settings store and the defaults. The names are the application's own:
// derived classes reach them as, for example, XkApplication::c_AppName.
class XkAppSettings
{
public:
    static constexpr const char* c_AppName = "Zarn";
    static constexpr const char* c_OrganizationName = "Korvella";

    XkAppSettings() = default;
    virtual ~XkAppSettings();
    XkAppSettings(const XkAppSettings&) = delete;
    XkAppSettings& operator=(const XkAppSettings&) = delete;

    // The installed settings, or the default instance.
    static XkAppSettings& Current();
    // Installs settings (not owned); a null pointer restores the default.
    static void SetCurrent(XkAppSettings* settings);

    // The folder of networked game files: the setting "GamePath" (default
    // "Games"), trimmed and resolved against the data folder.
    virtual QString GamePath() const;

    // The equations export options: the style sheet's location relative to
    // the local style-sheet folder, and that folder.
    virtual QString EquationsCssFileName() const;
    virtual QString EquationsLocalCssRootFolder() const;

    // Writing document parts: "StoreDefaults" (off) writes attributes equal
    // to their defaults; "XMLLineBreaks" (on) and "XMLIndentation" (3 spaces)
    // format XML parts.
    virtual bool StoreDefaults() const;
    virtual bool XmlLineBreaks() const;
    virtual int XmlIndentation() const;

    // The page where users post support tickets: the setting
    // "HelpDeskAddress".
    virtual QString HelpDeskAddress() const;

    // The texts that hide the set-password envelope and the recipients' keys
    // entry of a package from casual view. They protect nothing: any copy of
    // the program can open what they hide, so nothing secret is ever put
    // under them. The installation sets them in its system-wide settings
    // ("Packages/EnvelopePassword", "Packages/KeysEntryPassword"); without
    // them both are the organisation's and the application's names joined by
    // "/". Every copy that exchanges such data must use the same values.
    virtual QString EnvelopePassword() const;
    virtual QString KeysEntryPassword() const;

    // The local style sheet: folder, "/" and location, cleaned, with native
    // separators; and the folder alone, cleaned, with native separators.
    QString LocalCssFilePath() const;
    QString LocalCssDirPath() const;
};

// The application's display name, the title of its message boxes.
QString XkAppName();
