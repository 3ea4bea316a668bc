// XkModelStatistics: the statistics page of a model's properties - how many
// objects of each kind the model holds, how much compiled code it carries
// and how long its phases and objects took - as a tree of named rows. The
// user interface turns the rows into its two-column item model.
#pragma once

#include <QString>
#include <QVector>

class XkModel;

// One row: a translated name followed by ":", a value text (none for a
// group that only holds rows) and the rows under it.
struct XkStatisticsRow
{
    QString name;
    QString value;
    bool hasValue = true;
    QVector<XkStatisticsRow> children;
};

class XkModelStatistics
{
public:
    // The rows of the whole model, read under the model's mutex; nothing in
    // the model changes.
    static QVector<XkStatisticsRow> Get(XkModel& model);
    // The column headings, "Name" and "Value", translated.
    static QStringList Headers();
};

// A duration in seconds as text: "0", microseconds, milliseconds, seconds
// with two decimals, or minutes with one.
QString TimeAsArg(double seconds);
