// Resource pictures at the size a widget or scene needs, and the display
// scaling factor of a paint device.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QPaintDevice;

// The display scaling factor of a device: its logical resolution over 96,
// or 1 without a device or within 0.001 of 1.
double XkGetDPIScalingFactor(const QPaintDevice* device);

// The named picture (a resource path or a file) scaled to the size (its own
// size for (-1, -1)) times the device's scaling factor, from a cache keyed
// by name and size. A picture that cannot be read gives a null pixmap.
QPixmap XkGetPixmap(const QString& name, const QPaintDevice* device, const QSize& size, bool cache);
