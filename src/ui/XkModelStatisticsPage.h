// The statistics page of the document properties: the model's statistics
// rows in a two-column item model.
#pragma once

class QStandardItemModel;
class XkModel;

// Appends the model's statistics rows after what the item model holds and
// sets its header labels to "Name" and "Value". Group rows hang at the
// root, detail rows under their group; the "Timing" row has no value cell.
void XkFillModelStatistics(QStandardItemModel& items, XkModel& model);
