// Pictures that report the resolution of another paint device, so that text
// and lines painted into them come out as on the screen that shows them.
#pragma once

#include <QImage>
#include <QPixmap>

class QUrl;

// Answers the four resolution metrics with those of the reference device,
// or with the fixed resolution when there is no reference device and the
// resolution is above 0; everything else is the pixmap's own.
class XkDPIAwarePixmap : public QPixmap
{
public:
    XkDPIAwarePixmap() = default;
    XkDPIAwarePixmap(int width, int height, const QPaintDevice* referenceDevice = nullptr, int fixedResolution = -1);

    void SetReferenceDevice(const QPaintDevice* device) { m_ReferenceDevice = device; }
    void SetFixedResolution(int dotsPerInch) { m_FixedResolution = dotsPerInch; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    const QPaintDevice* m_ReferenceDevice = nullptr;
    int m_FixedResolution = -1;
};

// The same for an image.
class XkDPIAwareImage : public QImage
{
public:
    XkDPIAwareImage() = default;
    XkDPIAwareImage(
        int width, int height, Format format, const QPaintDevice* referenceDevice = nullptr, int fixedResolution = -1);

    void SetReferenceDevice(const QPaintDevice* device) { m_ReferenceDevice = device; }
    void SetFixedResolution(int dotsPerInch) { m_FixedResolution = dotsPerInch; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    const QPaintDevice* m_ReferenceDevice = nullptr;
    int m_FixedResolution = -1;
};

// The name of a picture or link of the system's own URL scheme ("zarn"):
// the URL's path without one leading "/".
QString RemoveScheme(const QUrl& url);
