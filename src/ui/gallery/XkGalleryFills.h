// The fill entries of the gallery: solid, picture and gradient fills, and
// the one painting protocol they share. Every painting operation sets only
// the painter's brush, opacity and (pictures) clip, multiplies the opacity
// it finds and puts it back, and answers the colour that stands for the
// fill.
#pragma once

#include "foundation/XkPtr.h"
#include "ui/gallery/XkGalleryEntries.h"
#include "ui/gallery/XkPicture.h"

#include <QGradient>
#include <QList>
#include <QPointF>
#include <QPolygonF>


class XkGallery::PaletteFill : public XkGallery::PaletteEntry
{
public:
    PaletteFill() = default;
    explicit PaletteFill(const QString& name)
        : PaletteEntry(name)
    { }

    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;

    void CopyVisualSettingsFrom(const PaletteEntry& other) override;
    PaletteType Type() const override { return TypeFill; }
    bool IsInCycle() const override { return m_InCycle; }
    void SetInCycle(bool inCycle) override { m_InCycle = inCycle; }
    bool HasAlpha() const override { return true; }
    double GetAlpha() const override { return m_Alpha; }
    void SetAlpha(double alpha) override { m_Alpha = alpha; }
    void Preview(const QRectF& rect, QPainter& painter) const override = 0;
    bool IsFill() const override { return true; }
    const PaletteFill& CastToFill() const override { return *this; }
    PaletteFill& CastToFill() override { return *this; }

    // Paints a colour chosen by a value within a range; solid and picture
    // fills ignore the four reals and paint as FillShape.
    virtual QColor ValueFillShape(const QList<QPolygonF>& shapes, const QColor& foreground, const QColor& background,
        QPainter& painter, double minimum, double maximum, double originValue, double value,
        const PaletteCycle* cycle, const QRectF* rect, bool reversed) const;
    // Fills the rect when one is given, else the shapes as one path of
    // closed subpaths (odd-even).
    virtual QColor FillShape(const QList<QPolygonF>& shapes, const QColor& foreground, const QColor& background,
        QPainter& painter, const PaletteCycle* cycle, const QRectF* rect, bool reversed) const = 0;
    // The opacity a caller should assume.
    virtual double GetAlpha(const QColor& foreground, const QColor& background, const PaletteCycle* cycle) const;
    virtual bool IsSolid() const { return false; }
    virtual bool IsGradient() const { return false; }
    virtual bool IsPicture() const { return false; }
    // The colour a value fill would paint: white unless a gradient.
    virtual QColor ValueFillColor(double minimum, double maximum, double originValue, double value) const;
    // The colour that stands for the fill: the background.
    virtual QColor ToColor(const QColor& foreground, const QColor& background, const PaletteCycle* cycle) const;
    virtual const SolidFill& CastToSolidFill() const;
    virtual const PictureFill& CastToPictureFill() const;
    virtual const GradientFill& CastToGradientFill() const;
    virtual SolidFill& CastToSolidFill();
    virtual PictureFill& CastToPictureFill();
    virtual GradientFill& CastToGradientFill();

    QColor FillRect(const QRectF& rect, const QColor& foreground, const QColor& background, QPainter& painter,
        const PaletteCycle* cycle, bool reversed) const;
    QColor FillPolygon(const QPolygonF& polygon, const QColor& foreground, const QColor& background, QPainter& painter,
        const PaletteCycle* cycle, bool reversed) const;
    QColor ValueFillRect(const QRectF& rect, const QColor& foreground, const QColor& background, QPainter& painter,
        double minimum, double maximum, double originValue, double value, const PaletteCycle* cycle,
        bool reversed) const;
    QColor ValueFillPolygon(const QPolygonF& polygon, const QColor& foreground, const QColor& background,
        QPainter& painter, double minimum, double maximum, double originValue, double value,
        const PaletteCycle* cycle, bool reversed) const;

    bool m_InCycle = false;
    double m_Alpha = 1.0;

protected:
    PaletteFill(const PaletteFill&) = default;

    // Multiplies the painter's opacity by the cycle's or the fill's and puts
    // the previous opacity back when it ends.
    class OpacityScope
    {
    public:
        OpacityScope(QPainter& painter, double alpha);
        ~OpacityScope();
        OpacityScope(const OpacityScope&) = delete;
        OpacityScope& operator=(const OpacityScope&) = delete;

    private:
        QPainter& m_Painter;
        qreal m_Saved;
    };

    double PaintAlpha(const PaletteCycle* cycle) const;
    // Whether the mapping (the cycle's when given) paints this fill solid
    // now.
    static bool SolidByMapping(ColorGrayscaleMapping mapping);
    // Every polygon as a closed subpath.
    static QPainterPath ShapePath(const QList<QPolygonF>& shapes);
    // Draws the rect when given, else the path.
    static void DrawArea(QPainter& painter, const QRectF* rect, const QPainterPath& path);
};

class XkGallery::SolidFill : public XkGallery::PaletteFill
{
public:
    static constexpr QLatin1StringView c_PaletteSolidTag { "PalSolid" };

    SolidFill() = default;
    explicit SolidFill(const QString& name)
        : PaletteFill(name)
    { }

    QString Tag() const override;
    PaletteEntry* Clone() const override;
    void Preview(const QRectF& rect, QPainter& painter) const override;
    int SubType() const override { return 2; }
    QString SubTypeName() const override;
    QColor FillShape(const QList<QPolygonF>& shapes, const QColor& foreground, const QColor& background,
        QPainter& painter, const PaletteCycle* cycle, const QRectF* rect, bool reversed) const override;
    using PaletteFill::GetAlpha;
    double GetAlpha(const QColor& foreground, const QColor& background, const PaletteCycle* cycle) const override;
    bool IsSolid() const override { return true; }
    const SolidFill& CastToSolidFill() const override { return *this; }
    SolidFill& CastToSolidFill() override { return *this; }
};

class XkGallery::PictureFill : public XkGallery::PaletteFill
{
public:
    static constexpr QLatin1StringView c_PalettePictureTag { "PalPic" };
    static constexpr QLatin1StringView c_PalettePicturePictureTag { "PalPicPic" };
    static constexpr QLatin1StringView c_PalettePictureNameTag { "PalPicName" };
    static constexpr QLatin1StringView c_PalettePictureTransformationTag { "PalPicTrans" };

    enum Transformation : qint32
    {
        Tile = 0,
        Stretch = 1,
        Centre = 2,
        Corner = 3,
    };

    explicit PictureFill(XkGallery* gallery = nullptr)
        : m_Gallery(gallery)
    { }
    PictureFill(XkGallery& gallery, const QString& name)
        : PaletteFill(name)
        , m_Gallery(&gallery)
    { }

    QString Tag() const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;

    PaletteEntry* Clone() const override;
    void CopyVisualSettingsFrom(const PaletteEntry& other) override;
    void SetPalette(XkGallery& gallery) override { m_Gallery = &gallery; }
    bool HasGrayscaleSetting() const override { return true; }
    ColorGrayscaleMapping GrayscaleSetting() const override { return m_GrayscaleSetting; }
    void SetGrayscaleSetting(ColorGrayscaleMapping mapping) override { m_GrayscaleSetting = mapping; }
    void Preview(const QRectF& rect, QPainter& painter) const override;
    int SubType() const override { return 0; }
    QString SubTypeName() const override;
    QString Info() const override;
    QColor FillShape(const QList<QPolygonF>& shapes, const QColor& foreground, const QColor& background,
        QPainter& painter, const PaletteCycle* cycle, const QRectF* rect, bool reversed) const override;
    using PaletteFill::GetAlpha;
    double GetAlpha(const QColor& foreground, const QColor& background, const PaletteCycle* cycle) const override;
    bool IsPicture() const override { return true; }
    const PictureFill& CastToPictureFill() const override { return *this; }
    PictureFill& CastToPictureFill() override { return *this; }

    // The pixmap to paint: the picture's (grey-scale while the gallery
    // paints in grey-scale), or the gallery's default picture.
    QPixmap Picture() const;
    // Holds the cache's picture of that name, or none.
    void SetPicture(const QString& name);
    // Looks the held picture's name up again in the cache.
    void RefreshPicture();

    qint32 m_Transformation = Stretch;
    ColorGrayscaleMapping m_GrayscaleSetting = PatternNoMapping;
    XkConstPtr<XkPicture> m_Picture;
    XkGallery* m_Gallery = nullptr;
};

class XkGallery::GradientFill : public XkGallery::PaletteFill
{
public:
    static constexpr QLatin1StringView c_PaletteGradientTag { "PalGrad" };
    static constexpr QLatin1StringView c_PaletteGradientStopsTag { "PalGradStops" };
    static constexpr QLatin1StringView c_PaletteGradientTypeTag { "PalGradType" };
    static constexpr QLatin1StringView c_PaletteGradientSizeTag { "PalGradSize" };
    static constexpr QLatin1StringView c_PaletteGradientFocalPointTag { "PalGradFocP" };
    static constexpr QLatin1StringView c_PaletteGradientSpreadTag { "PalGradSpr" };
    static constexpr QLatin1StringView c_PaletteGradientOffsetTag { "PalGradOff" };
    static constexpr QLatin1StringView c_PaletteGradientAngleTag { "PalGradAng" };
    static constexpr QLatin1StringView c_PaletteGradientAnchorTag { "PalGradAnc" };
    static constexpr QLatin1StringView c_PaletteGradientStretchTag { "PalGradStr" };
    static constexpr QLatin1StringView c_PaletteGradientOriginTag { "PalGradOri" };
    static constexpr QLatin1StringView c_PaletteGradientGrayscaleTag { "PalGradGray" };

    enum GradientType : qint32
    {
        Linear = 0,
        Radial = 1,
        Conical = 2,
    };

    // Where and how large a gradient paints in a target rectangle.
    struct Points
    {
        QPointF anchor;
        QPointF start;
        QPointF end;
        double radius = 0;
    };

    GradientFill() { Init(); }
    GradientFill(bool inCycle, const QString& name);

    QString Tag() const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;

    PaletteEntry* Clone() const override;
    void CopyVisualSettingsFrom(const PaletteEntry& other) override;
    bool HasGrayscaleSetting() const override { return true; }
    ColorGrayscaleMapping GrayscaleSetting() const override { return m_GrayscaleSetting; }
    void SetGrayscaleSetting(ColorGrayscaleMapping mapping) override { m_GrayscaleSetting = mapping; }
    void Preview(const QRectF& rect, QPainter& painter) const override;
    void PreviewControls(const QRectF& rect, QPainter& painter) const override;
    int SubType() const override { return 1; }
    QString SubTypeName() const override;
    QString Info() const override;
    QColor ValueFillShape(const QList<QPolygonF>& shapes, const QColor& foreground, const QColor& background,
        QPainter& painter, double minimum, double maximum, double originValue, double value,
        const PaletteCycle* cycle, const QRectF* rect, bool reversed) const override;
    QColor FillShape(const QList<QPolygonF>& shapes, const QColor& foreground, const QColor& background,
        QPainter& painter, const PaletteCycle* cycle, const QRectF* rect, bool reversed) const override;
    QColor ValueFillColor(double minimum, double maximum, double originValue, double value) const override;
    bool IsGradient() const override { return true; }
    const GradientFill& CastToGradientFill() const override { return *this; }
    GradientFill& CastToGradientFill() override { return *this; }

    // Every field its default, and the stops (0, white) and (1, black)
    // appended.
    void Init();
    // The gradient's colour at a position, the spread applied.
    QColor ColorAt(double position) const;
    // The gradient position of a value: the origin value at the origin, the
    // maximum at 1, the minimum at 0, linear on each side.
    double MapValue(double minimum, double maximum, double originValue, double value) const;
    Points GetPoints(const QRectF& target, const QPainter& painter) const;
    // Fills a bar or legend segment on one side of the origin value.
    QColor FillOrigoRelative(const QRectF& rect, const QColor& foreground, const QColor& background,
        QPainter& painter, const PaletteCycle* cycle, Qt::Orientation orientation, bool positive, double fraction,
        bool reversed) const;
    // The stops as painted: reversed, blended for a grey-scale gradient,
    // and grey while the gallery paints in grey-scale.
    QGradientStops PaintedStops(const QColor& foreground, const QColor& background, bool reversed) const;

    QGradientStops m_Stops;
    qint32 m_GradientType = Linear;
    double m_Size = 72.0;
    double m_FocalPoint = 0.0;
    qint32 m_Spread = QGradient::PadSpread;
    QPointF m_Offset;
    double m_Angle = 0.0;
    QPointF m_Anchor;
    bool m_Stretch = true;
    double m_Origin = 0.0;
    // The stops' grey levels blend the foreground and background colours.
    bool m_GrayscaleGradient = false;
    ColorGrayscaleMapping m_GrayscaleSetting = PatternNoMapping;
};
