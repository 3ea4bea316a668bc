// Resolution-aware pixmaps and images.
#include "ui/XkDPIAwarePixmap.h"

#include <QUrl>
#include <optional>

namespace {
bool IsResolutionMetric(QPaintDevice::PaintDeviceMetric metric)
{
    return metric == QPaintDevice::PdmDpiX || metric == QPaintDevice::PdmDpiY || metric == QPaintDevice::PdmPhysicalDpiX
        || metric == QPaintDevice::PdmPhysicalDpiY;
}

// A device's metric through its public accessors (metric itself is protected).
int ResolutionOf(const QPaintDevice& device, QPaintDevice::PaintDeviceMetric metric)
{
    switch (metric) {
    case QPaintDevice::PdmDpiX:
        return device.logicalDpiX();
    case QPaintDevice::PdmDpiY:
        return device.logicalDpiY();
    case QPaintDevice::PdmPhysicalDpiX:
        return device.physicalDpiX();
    case QPaintDevice::PdmPhysicalDpiY:
        return device.physicalDpiY();
    default:
        return 0;
    }
}

// The answer for a resolution metric; none when the base class answers.
std::optional<int> ReportedResolution(
    const QPaintDevice* reference, int fixedResolution, QPaintDevice::PaintDeviceMetric metric)
{
    if (!IsResolutionMetric(metric))
        return std::nullopt;
    if (reference)
        return ResolutionOf(*reference, metric);
    if (fixedResolution > 0)
        return fixedResolution;
    return std::nullopt;
}
} // namespace

XkDPIAwarePixmap::XkDPIAwarePixmap(int width, int height, const QPaintDevice* referenceDevice, int fixedResolution)
    : QPixmap(width, height)
    , m_ReferenceDevice(referenceDevice)
    , m_FixedResolution(fixedResolution)
{ }

int XkDPIAwarePixmap::metric(PaintDeviceMetric metric) const
{
    return ReportedResolution(m_ReferenceDevice, m_FixedResolution, metric).value_or(QPixmap::metric(metric));
}

XkDPIAwareImage::XkDPIAwareImage(
    int width, int height, Format format, const QPaintDevice* referenceDevice, int fixedResolution)
    : QImage(width, height, format)
    , m_ReferenceDevice(referenceDevice)
    , m_FixedResolution(fixedResolution)
{ }

int XkDPIAwareImage::metric(PaintDeviceMetric metric) const
{
    return ReportedResolution(m_ReferenceDevice, m_FixedResolution, metric).value_or(QImage::metric(metric));
}

QString RemoveScheme(const QUrl& url)
{
    QString path = url.path();
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    return path;
}
