// The entry base of the gallery and the kinds that are not fills: colours,
// cycles, lines, fonts and shapes. Every kind reads and writes itself as
// property XML; misuse of an entry raises XkSystemException with a fixed
// text and leaves the entry unchanged.
#pragma once

#include "ui/gallery/XkGallery.h"
#include "ui/geometry/XkDrawingShape.h"

#include <QColor>
#include <QFont>
#include <QLatin1StringView>
#include <QPen>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QUuid>
#include <QVector>

class QPainter;
class QPaintDevice;

class XkGallery::PaletteEntry : public XkSerializable
{
public:
    static constexpr QLatin1StringView c_PaletteEntryTag { "PalEntry" };
    static constexpr QLatin1StringView c_PaletteNameTag { "PalName" };
    static constexpr QLatin1StringView c_PaletteIdTag { "PalId" };
    static constexpr QLatin1StringView c_PaletteIndexTag { "PalIdx" };
    static constexpr QLatin1StringView c_PaletteContextTag { "PalContext" };
    static constexpr QLatin1StringView c_PaletteUsageTag { "PalUsage" };
    static constexpr QLatin1StringView c_PaletteInCycleTag { "PalInCycle" };
    static constexpr QLatin1StringView c_PaletteColorGrayscaleMappingTag { "PalColBW" };
    static constexpr QLatin1StringView c_PaletteAlphaTag { "PalAlpha" };

    // The index "PalIdx" writes; a copy sets it before it writes an entry.
    static thread_local int c_StoreIndex;

    // A null id, until the stored one is read.
    PaletteEntry() = default;
    // A fresh random id.
    explicit PaletteEntry(const QString& name);
    ~PaletteEntry() override;

    // XkSerializable.
    QString Tag() const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    bool GenerateUndoOnCopy() const override { return false; }
    void SerializeProperties(QTextStream& stream) const override;
    bool HasSerializableContents() const override { return false; }
    bool HasSerializableChildren() const override { return false; }
    // Set-property texts are indented; the blanks reach the entry.
    void Contents(const QString& text) override;

    virtual PaletteEntry* Clone() const;
    // Copies the look of another entry of the same kind, keeping the name,
    // id, context, usage and in-cycle flag.
    virtual void CopyVisualSettingsFrom(const PaletteEntry& other);
    virtual PaletteType Type() const { return TypeNone; }
    virtual bool IsInCycle() const { return false; }
    virtual void SetInCycle(bool inCycle);
    // Tells the entry which gallery holds it.
    virtual void SetPalette(XkGallery& gallery);
    // The member at a position of a cycle; null when no entry has its id.
    virtual PaletteEntry* operator[](int position) const;
    virtual int Count() const { return 0; }
    virtual bool HasGrayscaleSetting() const { return false; }
    virtual ColorGrayscaleMapping GrayscaleSetting() const;
    virtual void SetGrayscaleSetting(ColorGrayscaleMapping mapping);
    virtual bool GrayscaleMapAsColor() const { return false; }
    virtual bool HasAlpha() const { return false; }
    virtual double GetAlpha() const;
    virtual void SetAlpha(double alpha);
    virtual void Preview(const QRectF& rect, QPainter& painter) const;
    virtual void PreviewControls(const QRectF& rect, QPainter& painter) const;
    // In device pixels; the icon form is square where a kind is wider.
    virtual QSize DesiredPreviewSize(const QPaintDevice& device, bool icon) const;
    virtual int SubType() const { return 0; }
    virtual QString SubTypeName() const { return {}; }
    virtual QString Info() const { return {}; }
    virtual bool HasIcon() const { return true; }
    virtual QPixmap Icon(const QPaintDevice& device, bool icon) const;
    virtual bool IsCyclic() const { return false; }
    virtual bool IsFill() const { return false; }
    virtual bool IsLine() const { return false; }
    virtual bool IsFont() const { return false; }
    virtual bool IsShape() const { return false; }
    virtual bool IsColor() const { return false; }
    virtual const PaletteCycle& CastToCycle() const;
    virtual const PaletteFill& CastToFill() const;
    virtual const PaletteLine& CastToLine() const;
    virtual const PaletteFont& CastToFont() const;
    virtual const PaletteShape& CastToShape() const;
    virtual const PaletteColor& CastToColor() const;
    virtual PaletteCycle& CastToCycle();
    virtual PaletteFill& CastToFill();
    virtual PaletteLine& CastToLine();
    virtual PaletteFont& CastToFont();
    virtual PaletteShape& CastToShape();
    virtual PaletteColor& CastToColor();

    GalleryContext m_Context = ContextGeneral;
    GalleryUsage m_Usage = UsageGeneral;
    QString m_Name;
    QUuid m_Id;

protected:
    PaletteEntry(const PaletteEntry&) = default;
    PaletteEntry& operator=(const PaletteEntry&) = default;

    // The rounded side of a preview of so many pixels at 96 dots per inch.
    static int PreviewPixels(const QPaintDevice& device, double pixelsAt96);
};

class XkGallery::PaletteColor : public XkGallery::PaletteEntry
{
public:
    static constexpr QLatin1StringView c_PaletteColorTag { "PalCol" };
    static constexpr QLatin1StringView c_PaletteColorColorTag { "PalColCol" };
    static constexpr QLatin1StringView c_PaletteColorContrastTag { "PalColCon" };

    PaletteColor() = default;
    explicit PaletteColor(const QString& name);

    QString Tag() const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;

    PaletteEntry* Clone() const override;
    void CopyVisualSettingsFrom(const PaletteEntry& other) override;
    PaletteType Type() const override { return TypeColor; }
    bool IsInCycle() const override { return m_InCycle; }
    void SetInCycle(bool inCycle) override { m_InCycle = inCycle; }
    bool HasGrayscaleSetting() const override { return true; }
    ColorGrayscaleMapping GrayscaleSetting() const override { return m_GrayscaleSetting; }
    void SetGrayscaleSetting(ColorGrayscaleMapping mapping) override { m_GrayscaleSetting = mapping; }
    bool GrayscaleMapAsColor() const override { return true; }
    bool HasAlpha() const override { return true; }
    double GetAlpha() const override { return XkGallery::AlphaOf(m_Color); }
    void SetAlpha(double alpha) override { m_Color.setAlphaF(float(alpha)); }
    void Preview(const QRectF& rect, QPainter& painter) const override;
    QString Info() const override;
    bool IsColor() const override { return true; }
    const PaletteColor& CastToColor() const override { return *this; }
    PaletteColor& CastToColor() override { return *this; }

    // The colour to paint on a background (invalid: none), through a cycle
    // (may be null): the cycle's opacity, contrast and grey-scale applied.
    QColor Color(const QColor& background, const PaletteCycle* cycle) const;

    bool m_InCycle = false;
    ColorGrayscaleMapping m_GrayscaleSetting = ColourNoMapping;
    // Paints the inverse colour on a background as light (or as dark).
    bool m_Contrast = false;
    QColor m_Color = Qt::black;
};

class XkGallery::PaletteCycle : public XkGallery::PaletteEntry
{
public:
    static constexpr QLatin1StringView c_PaletteCycleTag { "PalCycle" };
    static constexpr QLatin1StringView c_PaletteCycleTypeTag { "PalCType" };
    static constexpr QLatin1StringView c_PaletteCycleEntriesTag { "PalCEntries" };

    explicit PaletteCycle(XkGallery* gallery = nullptr)
        : m_Gallery(gallery)
    { }
    PaletteCycle(XkGallery& gallery, PaletteType memberType, const QString& name);

    QString Tag() const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;

    PaletteEntry* Clone() const override;
    PaletteType Type() const override { return m_CycleType; }
    void SetPalette(XkGallery& gallery) override { m_Gallery = &gallery; }
    PaletteEntry* operator[](int position) const override;
    int Count() const override { return int(m_Members.size()); }
    bool HasGrayscaleSetting() const override;
    ColorGrayscaleMapping GrayscaleSetting() const override;
    void SetGrayscaleSetting(ColorGrayscaleMapping mapping) override;
    bool GrayscaleMapAsColor() const override { return m_CycleType == TypeColor; }
    bool HasAlpha() const override { return m_CycleType == TypeFill || m_CycleType == TypeColor; }
    double GetAlpha() const override;
    void SetAlpha(double alpha) override;
    void Preview(const QRectF& rect, QPainter& painter) const override;
    QSize DesiredPreviewSize(const QPaintDevice& device, bool icon) const override;
    int SubType() const override;
    QString SubTypeName() const override;
    QString Info() const override;
    bool IsCyclic() const override { return true; }
    const PaletteCycle& CastToCycle() const override { return *this; }
    PaletteCycle& CastToCycle() override { return *this; }

    // The first member that still resolves, or null.
    const PaletteEntry* FirstMember() const;

    PaletteType m_CycleType = TypeNone;
    ColorGrayscaleMapping m_GrayscaleSetting = ColourNoMapping;
    QVector<QUuid> m_Members;
    double m_Alpha = 1.0;
    XkGallery* m_Gallery = nullptr;

private:
    // Where each member was last found; checked against its id before use.
    mutable QVector<int> m_MemberIndexes;
};

class XkGallery::PaletteLine : public XkGallery::PaletteEntry
{
public:
    static constexpr QLatin1StringView c_PaletteLineTag { "PalLine" };
    static constexpr QLatin1StringView c_PaletteLineWidthTag { "PalLW" };
    static constexpr QLatin1StringView c_PaletteLineStyleTag { "PalLS" };
    static constexpr QLatin1StringView c_PaletteLineCapTag { "PalLC" };
    static constexpr QLatin1StringView c_PaletteLineJoinTag { "PalLJ" };
    static constexpr QLatin1StringView c_PaletteLinePatternTag { "PalLP" };
    // Written from this store version on.
    static constexpr qint32 c_AlphaStoreVersion = 48;

    PaletteLine() = default;
    PaletteLine(bool inCycle, const QString& name);

    QString Tag() const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;

    PaletteEntry* Clone() const override;
    void CopyVisualSettingsFrom(const PaletteEntry& other) override;
    PaletteType Type() const override { return TypeLine; }
    bool IsInCycle() const override { return m_InCycle; }
    void SetInCycle(bool inCycle) override { m_InCycle = inCycle; }
    bool HasGrayscaleSetting() const override { return true; }
    ColorGrayscaleMapping GrayscaleSetting() const override { return m_GrayscaleSetting; }
    void SetGrayscaleSetting(ColorGrayscaleMapping mapping) override { m_GrayscaleSetting = mapping; }
    bool HasAlpha() const override { return true; }
    double GetAlpha() const override { return m_Alpha; }
    void SetAlpha(double alpha) override { m_Alpha = alpha; }
    void Preview(const QRectF& rect, QPainter& painter) const override;
    QSize DesiredPreviewSize(const QPaintDevice& device, bool icon) const override;
    bool IsLine() const override { return true; }
    const PaletteLine& CastToLine() const override { return *this; }
    PaletteLine& CastToLine() override { return *this; }

    // The line's own opacity, whatever it is given.
    virtual double GetAlpha(const QColor& foreground, const QColor& background, const PaletteCycle* cycle) const;

    // The pen to draw with in a colour, through a cycle (may be null).
    QPen Pen(const QColor& color, const PaletteCycle* cycle) const;

    bool m_InCycle = false;
    ColorGrayscaleMapping m_GrayscaleSetting = PatternNoMapping;
    double m_Width = 1.0;
    qint32 m_Style = Qt::SolidLine;
    qint32 m_Cap = Qt::SquareCap;
    qint32 m_Join = Qt::BevelJoin;
    // Dash and space lengths in pen widths, used by the custom style.
    QVector<double> m_Pattern;
    double m_Alpha = 1.0;

private:
    mutable QPen m_LastPen { Qt::NoPen };
};

class XkGallery::PaletteFont : public XkGallery::PaletteEntry
{
public:
    static constexpr QLatin1StringView c_PaletteFontTag { "PalFont" };
    static constexpr QLatin1StringView c_PaletteFontFontTag { "PalFontFont" };

    PaletteFont() = default;
    explicit PaletteFont(const QString& name);

    QString Tag() const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;

    PaletteEntry* Clone() const override;
    void CopyVisualSettingsFrom(const PaletteEntry& other) override;
    PaletteType Type() const override { return TypeFont; }
    void Preview(const QRectF& rect, QPainter& painter) const override;
    QSize DesiredPreviewSize(const QPaintDevice& device, bool icon) const override;
    QString Info() const override;
    QPixmap Icon(const QPaintDevice& device, bool icon) const override;
    bool IsFont() const override { return true; }
    const PaletteFont& CastToFont() const override { return *this; }
    PaletteFont& CastToFont() override { return *this; }

    QFont m_Font;

private:
    // The name, or "Text" when the name is empty.
    QString PreviewText() const;
};

class XkGallery::PaletteShape : public XkGallery::PaletteEntry
{
public:
    static constexpr QLatin1StringView c_PaletteShapeTag { "PalShape" };
    static constexpr QLatin1StringView c_PaletteShapeSizeTag { "PalShapeS" };
    static constexpr QLatin1StringView c_PaletteShapeScaleRectTag { "PalShapeSR" };
    static constexpr QLatin1StringView c_PaletteShapePartsTag { "PalShapeP" };

    PaletteShape() = default;
    explicit PaletteShape(const QString& name);

    QString Tag() const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;

    PaletteEntry* Clone() const override;
    void CopyVisualSettingsFrom(const PaletteEntry& other) override;
    PaletteType Type() const override { return TypeShape; }
    bool IsInCycle() const override { return m_InCycle; }
    void SetInCycle(bool inCycle) override { m_InCycle = inCycle; }
    void Preview(const QRectF& rect, QPainter& painter) const override;
    bool IsShape() const override { return true; }
    const PaletteShape& CastToShape() const override { return *this; }
    PaletteShape& CastToShape() override { return *this; }

    bool m_InCycle = false;
    // The design size in points; invalid until set.
    QSizeF m_Size { -1, -1 };
    // Its left, top, right and bottom are the stretch margins.
    QRectF m_ScaleRect { 0, 0, 0, 0 };
    XkDrawingShape m_Shape;
};
