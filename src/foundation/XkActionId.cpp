// The action table: every action of the context menus with its translated
// name and picture, and the process-wide name table built from it.
#include "foundation/XkActionId.h"

#include "foundation/XkSerializable.h"

#include <QCoreApplication>

namespace {

struct ActionEntry
{
    quint32 id;
    struct
    {
        const char* source;
        const char* disambiguation;
    } text;
    // "..." follows the translated name.
    bool dots;
    // The resource picture, or none.
    const char* icon;
};

// Every action once, menu by menu. Item numbers are fixed per action and not
// consecutive; three pairs share their low 14 bits and so never meet in one
// action map ("Snap to grid" and "None", "Script" and "Edit custom step",
// "Structure" of the roles and "Next visualisation of").
constexpr ActionEntry c_Actions[] = {
    // Context menu (top level)
    { 0x0FFFC000, { QT_TRANSLATE_NOOP("QObject", "Cut"), nullptr }, false, "general/bn_cut_large.png" },
    { 0x0FFFC001, { QT_TRANSLATE_NOOP("QObject", "Copy"), nullptr }, false, "general/bn_copy_large.png" },
    { 0x0FFFC002, { QT_TRANSLATE_NOOP("QObject", "Copy unmerged"), nullptr }, false, "general/bn_copy_large.png" },
    { 0x0FFFC003, { QT_TRANSLATE_NOOP("QObject", "Paste"), nullptr }, false, "general/bn_paste_large.png" },
    { 0x0FFFC02E, { QT_TRANSLATE_NOOP("QObject", "Paste special"), nullptr }, true, nullptr },
    { 0x0FFFC02F, { QT_TRANSLATE_NOOP("QObject", "Print current page"), nullptr }, true, "general/bn_print_large.png" },
    { 0x0FFFC080, { QT_TRANSLATE_NOOP("QObject", "Undo"), nullptr }, false, "general/bn_undo_large.png" },
    { 0x0FFFC081, { QT_TRANSLATE_NOOP("QObject", "Redo"), nullptr }, false, "general/bn_redo_large.png" },
    { 0x2FFFC100, QT_TRANSLATE_NOOP3("QObject", "Snap to grid", "toggle grid on/off"), false, nullptr },
    { 0x2FFFC109, { QT_TRANSLATE_NOOP("QObject", "Show cell grid"), nullptr }, false, nullptr },
    { 0x1FFFC10A, { QT_TRANSLATE_NOOP("QObject", "Freeze"), nullptr }, false, nullptr },
    { 0x1FFFC180, { QT_TRANSLATE_NOOP("QObject", "Create"), nullptr }, false, nullptr },
    { 0x0FFFC181, { QT_TRANSLATE_NOOP("QObject", "Include..."), nullptr }, false, nullptr },
    { 0x5FFFC183, { QT_TRANSLATE_NOOP("QObject", "Include sink"), nullptr }, false, nullptr },
    { 0x5FFFC184, { QT_TRANSLATE_NOOP("QObject", "Include source"), nullptr }, false, nullptr },
    { 0x5FFFC185, { QT_TRANSLATE_NOOP("QObject", "Include input"), nullptr }, false, nullptr },
    { 0x5FFFC186, { QT_TRANSLATE_NOOP("QObject", "Include output"), nullptr }, false, nullptr },
    { 0x0FFFC187, { QT_TRANSLATE_NOOP("QObject", "Edit inputs"), nullptr }, true, nullptr },
    { 0x0FFFC188, { QT_TRANSLATE_NOOP("QObject", "Rename"), nullptr }, false, nullptr },
    { 0x0FFFC189, { QT_TRANSLATE_NOOP("QObject", "Exclude"), nullptr }, false, nullptr },
    { 0x0FFFC18A, { QT_TRANSLATE_NOOP("QObject", "Exclude table"), nullptr }, false, nullptr },
    { 0x0FFFC18B, { QT_TRANSLATE_NOOP("QObject", "Delete"), nullptr }, false, nullptr },
    { 0x0FFFC18C, { QT_TRANSLATE_NOOP("QObject", "Delete table"), nullptr }, false, nullptr },
    { 0x0FFFC18D, { QT_TRANSLATE_NOOP("QObject", "Delete spreadsheet"), nullptr }, false, nullptr },
    { 0x0FFFC18E, { QT_TRANSLATE_NOOP("QObject", "Delete row(s)"), nullptr }, false, nullptr },
    { 0x0FFFC18F, { QT_TRANSLATE_NOOP("QObject", "Delete column(s)"), nullptr }, false, nullptr },
    { 0x0FFFC190, { QT_TRANSLATE_NOOP("QObject", "Clear cells"), nullptr }, false, nullptr },
    { 0x2FFFC191, { QT_TRANSLATE_NOOP("QObject", "Show documentation"), nullptr }, false, nullptr },
    { 0x0FFFC192, { QT_TRANSLATE_NOOP("QObject", "Delete documentation"), nullptr }, false, nullptr },
    { 0x0FFFC193, { QT_TRANSLATE_NOOP("QObject", "Delete comment"), nullptr }, false, nullptr },
    { 0x0FFFC194, { QT_TRANSLATE_NOOP("QObject", "Delete translation"), nullptr }, false, nullptr },
    { 0x0FFFC195, { QT_TRANSLATE_NOOP("QObject", "Insert translation"), nullptr }, false, nullptr },
    { 0x0FFFC196, { QT_TRANSLATE_NOOP("QObject", "Insert clone documentation"), nullptr }, false, nullptr },
    { 0x0FFFC197, { QT_TRANSLATE_NOOP("QObject", "Export selection"), nullptr }, true, nullptr },
    { 0x0FFFC200, { QT_TRANSLATE_NOOP("QObject", "Hide"), nullptr }, false, nullptr },
    { 0x0FFFC201, { QT_TRANSLATE_NOOP("QObject", "Show/hide dimensions"), nullptr }, false, nullptr },
    { 0x0FFFC202, { QT_TRANSLATE_NOOP("QObject", "Show/hide page dimensions"), nullptr }, false, nullptr },
    { 0x0FFFC203, { QT_TRANSLATE_NOOP("QObject", "Show/hide elements"), nullptr }, true, nullptr },
    { 0x2FFFC204, { QT_TRANSLATE_NOOP("QObject", "Show name"), nullptr }, false, nullptr },
    { 0x2FFFC205, { QT_TRANSLATE_NOOP("QObject", "Show definition"), nullptr }, false, nullptr },
    { 0x0FFFC206, { QT_TRANSLATE_NOOP("QObject", "Show elements vertically"), nullptr }, false, nullptr },
    { 0x0FFFC207, { QT_TRANSLATE_NOOP("QObject", "Show elements horizontally"), nullptr }, false, nullptr },
    { 0x1FFFC208, { QT_TRANSLATE_NOOP("QObject", "Change axis to"), nullptr }, false, nullptr },
    { 0x2FFFC280, { QT_TRANSLATE_NOOP("QObject", "Show total"), nullptr }, false, nullptr },
    { 0x0FFFC281, { QT_TRANSLATE_NOOP("QObject", "Group"), nullptr }, false, nullptr },
    { 0x0FFFC282, { QT_TRANSLATE_NOOP("QObject", "Ungroup"), nullptr }, false, nullptr },
    { 0x2FFFC283, { QT_TRANSLATE_NOOP("QObject", "Collapse"), nullptr }, false, nullptr },
    { 0x5FFFC284, { QT_TRANSLATE_NOOP("QObject", "View to level"), nullptr }, false, nullptr },
    { 0x5FFFC285, { QT_TRANSLATE_NOOP("QObject", "Expand dimension to depth"), nullptr }, false, nullptr },
    { 0x0FFFC286, { QT_TRANSLATE_NOOP("QObject", "Rename"), nullptr }, false, nullptr },
    { 0x0FFFC287, { QT_TRANSLATE_NOOP("QObject", "Hide elements"), nullptr }, false, nullptr },
    { 0x0FFFC288, { QT_TRANSLATE_NOOP("QObject", "Duplicate group"), nullptr }, false, nullptr },
    { 0x0FFFC289, { QT_TRANSLATE_NOOP("QObject", "Fill &down"), nullptr }, false, nullptr },
    { 0x0FFFC28A, { QT_TRANSLATE_NOOP("QObject", "Fill &right"), nullptr }, false, nullptr },
    { 0x0FFFC28B, { QT_TRANSLATE_NOOP("QObject", "Add point"), nullptr }, false, nullptr },
    { 0x0FFFC28C, { QT_TRANSLATE_NOOP("QObject", "Remove point"), nullptr }, false, nullptr },
    { 0x0FFFC28D, { QT_TRANSLATE_NOOP("QObject", "Make main fork"), nullptr }, false, nullptr },
    { 0x2FFFC28E, { QT_TRANSLATE_NOOP("QObject", "Include in parent shape"), nullptr }, false, nullptr },
    { 0x0FFFC28F, { QT_TRANSLATE_NOOP("QObject", "Distribute values"), nullptr }, true, nullptr },
    { 0x2FFFC300, { QT_TRANSLATE_NOOP("QObject", "Locked"), nullptr }, false, nullptr },
    { 0x1FFFC301, { QT_TRANSLATE_NOOP("QObject", "Locked"), nullptr }, false, nullptr },
    { 0x2FFFC302, { QT_TRANSLATE_NOOP("QObject", "Control locked"), nullptr }, false, nullptr },
    { 0x2FFFC303, { QT_TRANSLATE_NOOP("QObject", "Diagram locked"), nullptr }, false, nullptr },
    { 0x2FFFC304, { QT_TRANSLATE_NOOP("QObject", "Protected children"), nullptr }, false, nullptr },
    { 0x2FFFC305, { QT_TRANSLATE_NOOP("QObject", "Export as read-only"), nullptr }, false, nullptr },
    { 0x2FFFC306, { QT_TRANSLATE_NOOP("QObject", "Import as read-only"), nullptr }, false, nullptr },
    { 0x2FFFC307, { QT_TRANSLATE_NOOP("QObject", "Mutable"), nullptr }, false, nullptr },
    { 0x0FFFC308, { QT_TRANSLATE_NOOP("QObject", "Restore from original"), nullptr }, false, nullptr },
    { 0x0FFFC309, { QT_TRANSLATE_NOOP("QObject", "Restore clones"), nullptr }, false, nullptr },
    { 0x0FFFC30A, { QT_TRANSLATE_NOOP("QObject", "Restore descendant diagrams from original"), nullptr }, false,
        nullptr },
    { 0x0FFFC30B, { QT_TRANSLATE_NOOP("QObject", "Restore descendant diagram clones"), nullptr }, false, nullptr },
    { 0x0FFFC380, { QT_TRANSLATE_NOOP("QObject", "Align"), nullptr }, true, nullptr },
    { 0x0FFFC381, { QT_TRANSLATE_NOOP("QObject", "Fit symbol to picture"), nullptr }, false, nullptr },
    { 0x1FFFC400, { QT_TRANSLATE_NOOP("QObject", "Insert"), nullptr }, false, nullptr },
    { 0x1FFFC401, { QT_TRANSLATE_NOOP("QObject", "Append"), nullptr }, false, nullptr },
    { 0x1FFFC402, { QT_TRANSLATE_NOOP("QObject", "Delete"), nullptr }, false, nullptr },
    { 0x0FFFC403, { QT_TRANSLATE_NOOP("QObject", "Insert element"), nullptr }, false, nullptr },
    { 0x0FFFC404, { QT_TRANSLATE_NOOP("QObject", "Insert elements from clipboard before element"), nullptr }, false,
        nullptr },
    { 0x0FFFC405, { QT_TRANSLATE_NOOP("QObject", "Insert elements from clipboard after element"), nullptr }, false,
        nullptr },
    { 0x0FFFC406, { QT_TRANSLATE_NOOP("QObject", "Insert before element"), nullptr }, false, nullptr },
    { 0x0FFFC407, { QT_TRANSLATE_NOOP("QObject", "Insert after element"), nullptr }, false, nullptr },
    { 0x0FFFC408, { QT_TRANSLATE_NOOP("QObject", "Rename selected"), nullptr }, false, nullptr },
    { 0x0FFFC409, { QT_TRANSLATE_NOOP("QObject", "Delete selected"), nullptr }, false, nullptr },
    { 0x0FFFC40A, { QT_TRANSLATE_NOOP("QObject", "Edit"), nullptr }, false, nullptr },
    { 0x0FFFC40B, { QT_TRANSLATE_NOOP("QObject", "Select elements"), nullptr }, false, nullptr },
    { 0x0FFFC480, { QT_TRANSLATE_NOOP("QObject", "Import"), nullptr }, true, nullptr },
    { 0x0FFFC481, { QT_TRANSLATE_NOOP("QObject", "Reload from file"), nullptr }, false, nullptr },
    { 0x0FFFC482, { QT_TRANSLATE_NOOP("QObject", "Import wizard"), nullptr }, true, nullptr },
    { 0x0FFFC483, { QT_TRANSLATE_NOOP("QObject", "Disconnect from import"), nullptr }, false, nullptr },
    { 0x0FFFC484, { QT_TRANSLATE_NOOP("QObject", "Remove import"), nullptr }, false, nullptr },
    { 0x2FFFC500, { QT_TRANSLATE_NOOP("QObject", "Integrate time series"), nullptr }, false, nullptr },
    { 0x1FFFC501, { QT_TRANSLATE_NOOP("QObject", "Time series mapping"), nullptr }, false, nullptr },
    { 0x1FFFC502, { QT_TRANSLATE_NOOP("QObject", "Report step"), nullptr }, false, nullptr },
    { 0x0FFFC580, QT_TRANSLATE_NOOP3("QObject", "Select all", "action - select all (objects)"), false, nullptr },
    { 0x0FFFC581, { QT_TRANSLATE_NOOP("QObject", "Select composite"), nullptr }, false, nullptr },
    { 0x0FFFC582, { QT_TRANSLATE_NOOP("QObject", "Locate in browser"), nullptr }, false, nullptr },
    { 0x1FFFC583, { QT_TRANSLATE_NOOP("QObject", "Find"), nullptr }, false, nullptr },
    { 0x0FFFC600, { QT_TRANSLATE_NOOP("QObject", "Create scenario"), nullptr }, false, nullptr },
    { 0x0FFFC601, { QT_TRANSLATE_NOOP("QObject", "Update current scenario"), nullptr }, false, nullptr },
    { 0x0FFFC602, { QT_TRANSLATE_NOOP("QObject", "Delete current scenario"), nullptr }, false, nullptr },
    { 0x0FFFC603, { QT_TRANSLATE_NOOP("QObject", "Restore"), nullptr }, false, nullptr },
    { 0x0FFFC604, { QT_TRANSLATE_NOOP("QObject", "Update"), nullptr }, false, nullptr },
    { 0x1FFFC605, { QT_TRANSLATE_NOOP("QObject", "Role in scenarios"), nullptr }, false, nullptr },
    { 0x5FFFC606, { QT_TRANSLATE_NOOP("QObject", "Decision-maker"), nullptr }, false, nullptr },
    { 0x1FFFC681, { QT_TRANSLATE_NOOP("QObject", "Chart type"), nullptr }, false, nullptr },
    { 0x1FFFC682, { QT_TRANSLATE_NOOP("QObject", "Stacking"), nullptr }, false, nullptr },
    { 0x1FFFC683, { QT_TRANSLATE_NOOP("QObject", "Orientation"), nullptr }, false, nullptr },
    { 0x5FFFC684, { QT_TRANSLATE_NOOP("QObject", "Rearrange"), nullptr }, false, nullptr },
    { 0x5FFFC685, { QT_TRANSLATE_NOOP("QObject", "Exclude"), nullptr }, false, nullptr },
    { 0x1FFFC686, { QT_TRANSLATE_NOOP("QObject", "Move dimension to"), nullptr }, false, nullptr },
    { 0x5FFFC687, { QT_TRANSLATE_NOOP("QObject", "View as"), nullptr }, false, nullptr },
    { 0x1FFFC688, { QT_TRANSLATE_NOOP("QObject", "Move"), nullptr }, false, nullptr },
    { 0x1FFFC689, { QT_TRANSLATE_NOOP("QObject", "Move group"), nullptr }, false, nullptr },
    { 0x5FFFC68A, { QT_TRANSLATE_NOOP("QObject", "Move to layer"), nullptr }, false, nullptr },
    { 0x3FFFC68B, { QT_TRANSLATE_NOOP("QObject", "Treat as point unit"), nullptr }, false, nullptr },
    { 0x2FFFC68C, { QT_TRANSLATE_NOOP("QObject", "Negate"), nullptr }, false, nullptr },
    { 0x5FFFC68D, { QT_TRANSLATE_NOOP("QObject", "Select item"), nullptr }, false, nullptr },
    { 0x1FFFC68E, { QT_TRANSLATE_NOOP("QObject", "Compare to"), nullptr }, false, nullptr },
    { 0x2FFFC68F, { QT_TRANSLATE_NOOP("QObject", "Twin value axis"), nullptr }, false, nullptr },
    { 0x0FFFC690, { QT_TRANSLATE_NOOP("QObject", "Set to default"), nullptr }, false, nullptr },
    { 0x5FFFC691, { QT_TRANSLATE_NOOP("QObject", "Become page dimension"), nullptr }, false, nullptr },
    { 0x5FFFC692, { QT_TRANSLATE_NOOP("QObject", "Edit dimension"), nullptr }, false, nullptr },
    { 0x1FFFC700, { QT_TRANSLATE_NOOP("QObject", "Bundling"), nullptr }, false, nullptr },
    { 0x2FFFC701, { QT_TRANSLATE_NOOP("QObject", "Auto-hide common dimensions"), nullptr }, false, nullptr },
    { 0x0FFFC702, { QT_TRANSLATE_NOOP("QObject", "Show/hide common page dimensions"), nullptr }, false, nullptr },
    { 0x2FFFC703, { QT_TRANSLATE_NOOP("QObject", "Show legend"), nullptr }, false, nullptr },
    { 0x2FFFC704, { QT_TRANSLATE_NOOP("QObject", "Show title"), nullptr }, false, nullptr },
    { 0x2FFFC705, { QT_TRANSLATE_NOOP("QObject", "Invert outer Y-dimensions"), nullptr }, false, nullptr },
    { 0x0FFFC808, { QT_TRANSLATE_NOOP("QObject", "Edit colours"), nullptr }, false, nullptr },
    { 0x0FFFC809, { QT_TRANSLATE_NOOP("QObject", "Commit edit"), nullptr }, false, nullptr },
    { 0x0FFFC80A, { QT_TRANSLATE_NOOP("QObject", "Cancel edit"), nullptr }, false, nullptr },
    { 0x1FFFC880, { QT_TRANSLATE_NOOP("QObject", "Scribble"), nullptr }, false, nullptr },
    { 0x2FFFC881, { QT_TRANSLATE_NOOP("QObject", "Closed shape"), nullptr }, false, nullptr },
    { 0x2FFFC882, { QT_TRANSLATE_NOOP("QObject", "Smooth point"), nullptr }, false, nullptr },
    { 0x0FFFC883, { QT_TRANSLATE_NOOP("QObject", "Add point"), nullptr }, false, nullptr },
    { 0x0FFFC884, { QT_TRANSLATE_NOOP("QObject", "Remove point"), nullptr }, false, nullptr },
    { 0x5FFFC885, { QT_TRANSLATE_NOOP("QObject", "Convert to..."), nullptr }, false, nullptr },
    { 0x0FFFC886, { QT_TRANSLATE_NOOP("QObject", "Freehand"), nullptr }, false, "drawing/bn_freehand_large.png" },
    { 0x0FFFC887, { QT_TRANSLATE_NOOP("QObject", "Freeform"), nullptr }, false, "drawing/bn_freeform_large.png" },
    { 0x1FFFC888, { QT_TRANSLATE_NOOP("QObject", "Shape"), nullptr }, false, nullptr },
    { 0x0FFFC889, { QT_TRANSLATE_NOOP("QObject", "Ballpoint pen"), nullptr }, false,
        "drawing/bn_ballpointpen_large.png" },
    { 0x0FFFC88A, { QT_TRANSLATE_NOOP("QObject", "Felttip pen"), nullptr }, false, "drawing/bn_felttippen_large.png" },
    { 0x0FFFC88B, { QT_TRANSLATE_NOOP("QObject", "Highlighter"), nullptr }, false, "drawing/bn_highlighter_large.png" },
    { 0x5FFFC88C, { QT_TRANSLATE_NOOP("QObject", "Line"), nullptr }, false, nullptr },
    { 0x5FFFC88D, { QT_TRANSLATE_NOOP("QObject", "Shape"), nullptr }, false, "drawing/bn_shapes_large.png" },
    { 0x5FFFC88E, { QT_TRANSLATE_NOOP("QObject", "Colour"), nullptr }, false, nullptr },
    { 0x0FFFC88F, { QT_TRANSLATE_NOOP("QObject", "Eraser"), nullptr }, false, "drawing/bn_eraser_large.png" },
    { 0x0FFFC890, { QT_TRANSLATE_NOOP("QObject", "Convert to customizable"), nullptr }, false, nullptr },
    { 0x0FFFC891, { QT_TRANSLATE_NOOP("QObject", "Add to gallery"), nullptr }, false, nullptr },
    { 0x0FFFFF04, { QT_TRANSLATE_NOOP("QObject", "Auto-layout"), nullptr }, false, nullptr },
    { 0x0FFFFF80, { QT_TRANSLATE_NOOP("QObject", "Properties"), nullptr }, false, nullptr },
    { 0x0FFFFF81, { QT_TRANSLATE_NOOP("QObject", "Spreadsheet properties"), nullptr }, false, nullptr },
    { 0x0FFFFF82, { QT_TRANSLATE_NOOP("QObject", "Diagram properties"), nullptr }, false, nullptr },
    { 0x0FFFFF83, { QT_TRANSLATE_NOOP("QObject", "Open diagram"), nullptr }, false, nullptr },
    { 0x0FFFFF84, { QT_TRANSLATE_NOOP("QObject", "Recompile"), nullptr }, false, nullptr },
    // Freeze
    { 0x20428029, { QT_TRANSLATE_NOOP("QObject", "Columns at left"), nullptr }, false, nullptr },
    { 0x2042802A, { QT_TRANSLATE_NOOP("QObject", "Rows at top"), nullptr }, false, nullptr },
    // Create
    { 0x00600004, { QT_TRANSLATE_NOOP("QObject", "Spreadsheet"), nullptr }, false, "model/bn_spreadsheet.png" },
    { 0x00600005, { QT_TRANSLATE_NOOP("QObject", "Chart"), nullptr }, false, "model/bn_chart.png" },
    { 0x00600082, { QT_TRANSLATE_NOOP("QObject", "Variable"), nullptr }, false, "model/bn_auxiliary.png" },
    { 0x00600083, QT_TRANSLATE_NOOP3("QObject", "Type", "type (object)"), false, "model/bn_type.png" },
    { 0x00600084, QT_TRANSLATE_NOOP3("QObject", "Unit", "unit (object)"), false, "model/bn_unit.png" },
    { 0x00600085, { QT_TRANSLATE_NOOP("QObject", "Submodel"), nullptr }, false, "model/bn_submodel.png" },
    { 0x00600086, { QT_TRANSLATE_NOOP("QObject", "Component"), nullptr }, false, "model/bn_component.png" },
    { 0x00600087, { QT_TRANSLATE_NOOP("QObject", "Label"), nullptr }, false, "model/bn_label_large.png" },
    { 0x00600088, { QT_TRANSLATE_NOOP("QObject", "Script"), nullptr }, false, "model/bn_script_large.png" },
    // Change axis to
    { 0x0082000E, { QT_TRANSLATE_NOOP("QObject", "X"), nullptr }, false, nullptr },
    { 0x0082000F, { QT_TRANSLATE_NOOP("QObject", "Y"), nullptr }, false, nullptr },
    { 0x00820010, { QT_TRANSLATE_NOOP("QObject", "Z"), nullptr }, false, nullptr },
    // Locked
    { 0x20C0402B, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x20C0402C, { QT_TRANSLATE_NOOP("QObject", "Structure and values"), nullptr }, false, nullptr },
    { 0x20C0402D, { QT_TRANSLATE_NOOP("QObject", "Structure"), nullptr }, false, nullptr },
    { 0x20C04030, { QT_TRANSLATE_NOOP("QObject", "Off"), nullptr }, false, nullptr },
    // Insert
    { 0x01000011, { QT_TRANSLATE_NOOP("QObject", "Dimension row(s)"), nullptr }, false, nullptr },
    { 0x01000012, { QT_TRANSLATE_NOOP("QObject", "Dimension column(s)"), nullptr }, false, nullptr },
    { 0x01000015, { QT_TRANSLATE_NOOP("QObject", "Data row(s)"), nullptr }, false, nullptr },
    { 0x01000016, { QT_TRANSLATE_NOOP("QObject", "Data column(s)"), nullptr }, false, nullptr },
    { 0x01000017, { QT_TRANSLATE_NOOP("QObject", "Data cell(s) (shift down)"), nullptr }, false, nullptr },
    { 0x01000018, { QT_TRANSLATE_NOOP("QObject", "Data cell(s) (shift right)"), nullptr }, false, nullptr },
    // Append
    { 0x01004013, { QT_TRANSLATE_NOOP("QObject", "Dimension row(s)"), nullptr }, false, nullptr },
    { 0x01004014, { QT_TRANSLATE_NOOP("QObject", "Dimension column(s)"), nullptr }, false, nullptr },
    // Delete
    { 0x01008019, { QT_TRANSLATE_NOOP("QObject", "Dimension row(s)"), nullptr }, false, nullptr },
    { 0x0100801A, { QT_TRANSLATE_NOOP("QObject", "Dimension column(s)"), nullptr }, false, nullptr },
    { 0x0100801B, { QT_TRANSLATE_NOOP("QObject", "Data row(s)"), nullptr }, false, nullptr },
    { 0x0100801C, { QT_TRANSLATE_NOOP("QObject", "Data column(s)"), nullptr }, false, nullptr },
    { 0x0100801D, { QT_TRANSLATE_NOOP("QObject", "Data cell(s) (Shift up)"), nullptr }, false, nullptr },
    { 0x0100801E, { QT_TRANSLATE_NOOP("QObject", "Data cell(s) (Shift left)"), nullptr }, false, nullptr },
    // Time series mapping
    { 0x21404021, { QT_TRANSLATE_NOOP("QObject", "Value at time"), nullptr }, false, nullptr },
    { 0x21404022, { QT_TRANSLATE_NOOP("QObject", "Opening value"), nullptr }, false, nullptr },
    { 0x21404023, { QT_TRANSLATE_NOOP("QObject", "Closing value"), nullptr }, false, nullptr },
    { 0x21404024, { QT_TRANSLATE_NOOP("QObject", "Delta change"), nullptr }, false, nullptr },
    { 0x21404025, { QT_TRANSLATE_NOOP("QObject", "Rate of change"), nullptr }, false, nullptr },
    // Report step
    { 0x21408026, { QT_TRANSLATE_NOOP("QObject", "Report step"), nullptr }, false, nullptr },
    { 0x21408027, { QT_TRANSLATE_NOOP("QObject", "Time step"), nullptr }, false, nullptr },
    { 0x21408028, { QT_TRANSLATE_NOOP("QObject", "Custom step"), nullptr }, false, nullptr },
    { 0x01408088, { QT_TRANSLATE_NOOP("QObject", "Edit custom step"), nullptr }, true, nullptr },
    // Find
    { 0x5160C103, { QT_TRANSLATE_NOOP("QObject", "Next visualisation of"), nullptr }, false, nullptr },
    { 0x5160C104, { QT_TRANSLATE_NOOP("QObject", "Previous visualisation of"), nullptr }, false, nullptr },
    { 0x0160C107, { QT_TRANSLATE_NOOP("QObject", "Next visualisation"), nullptr }, false, nullptr },
    { 0x0160C108, { QT_TRANSLATE_NOOP("QObject", "Previous visualisation"), nullptr }, false, nullptr },
    // Role in scenarios
    { 0x21814100, { QT_TRANSLATE_NOOP("QObject", "None"), nullptr }, false, nullptr },
    { 0x21814101, { QT_TRANSLATE_NOOP("QObject", "Input"), nullptr }, false, nullptr },
    { 0x21814102, { QT_TRANSLATE_NOOP("QObject", "Output"), nullptr }, false, nullptr },
    { 0x21814103, { QT_TRANSLATE_NOOP("QObject", "Structure"), nullptr }, false, nullptr },
    // Stacking
    { 0x21A0808C, { QT_TRANSLATE_NOOP("QObject", "Off"), nullptr }, false, nullptr },
    { 0x21A0808D, { QT_TRANSLATE_NOOP("QObject", "Additive"), nullptr }, false, nullptr },
    { 0x21A0808E, { QT_TRANSLATE_NOOP("QObject", "100 %"), nullptr }, false, nullptr },
    // Orientation
    { 0x21A0C105, { QT_TRANSLATE_NOOP("QObject", "Horizontal"), nullptr }, false, nullptr },
    { 0x21A0C106, { QT_TRANSLATE_NOOP("QObject", "Vertical"), nullptr }, false, nullptr },
    // Move dimension to
    { 0x01A1808F, { QT_TRANSLATE_NOOP("QObject", "Series"), nullptr }, false, nullptr },
    { 0x01A18090, { QT_TRANSLATE_NOOP("QObject", "Primary outer"), nullptr }, false, nullptr },
    { 0x01A18091, { QT_TRANSLATE_NOOP("QObject", "Secondary outer"), nullptr }, false, nullptr },
    { 0x01A18092, { QT_TRANSLATE_NOOP("QObject", "Page"), nullptr }, false, nullptr },
    { 0x01A18093, { QT_TRANSLATE_NOOP("QObject", "Legend"), nullptr }, false, nullptr },
    // Move
    { 0x01A200B4, { QT_TRANSLATE_NOOP("QObject", "Forward"), nullptr }, false, nullptr },
    { 0x01A200B5, { QT_TRANSLATE_NOOP("QObject", "Backward"), nullptr }, false, nullptr },
    { 0x01A200B6, { QT_TRANSLATE_NOOP("QObject", "To front"), nullptr }, false, nullptr },
    { 0x01A200B7, { QT_TRANSLATE_NOOP("QObject", "To back"), nullptr }, false, nullptr },
    // Move group
    { 0x01A240B8, { QT_TRANSLATE_NOOP("QObject", "Forward"), nullptr }, false, nullptr },
    { 0x01A240B9, { QT_TRANSLATE_NOOP("QObject", "Backward"), nullptr }, false, nullptr },
    { 0x01A240BA, { QT_TRANSLATE_NOOP("QObject", "To front"), nullptr }, false, nullptr },
    { 0x01A240BB, { QT_TRANSLATE_NOOP("QObject", "To back"), nullptr }, false, nullptr },
    // Treat as point unit
    { 0x21A2C0BC, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21A2C0BD, { QT_TRANSLATE_NOOP("QObject", "On"), nullptr }, false, nullptr },
    { 0x21A2C0BE, { QT_TRANSLATE_NOOP("QObject", "Off"), nullptr }, false, nullptr },
    // Compare to
    { 0x51A3810B, { QT_TRANSLATE_NOOP("QObject", "Scenario"), nullptr }, false, nullptr },
    { 0x51A3810C, { QT_TRANSLATE_NOOP("QObject", "Higher level"), nullptr }, false, nullptr },
    { 0x51A3810D, { QT_TRANSLATE_NOOP("QObject", "Same level"), nullptr }, false, nullptr },
    { 0x51A3810E, { QT_TRANSLATE_NOOP("QObject", "Lower level"), nullptr }, false, nullptr },
    // Bundling
    { 0x21C00089, { QT_TRANSLATE_NOOP("QObject", "None"), nullptr }, false, nullptr },
    { 0x21C0008A, { QT_TRANSLATE_NOOP("QObject", "By type"), nullptr }, false, nullptr },
    { 0x21C0008B, { QT_TRANSLATE_NOOP("QObject", "By type and name"), nullptr }, false, nullptr },
    // Chart type
    // Chart type and its submenus: one group, items numbered depth first, each
    // submenu's entries directly after the entry that opens it.
    { 0x21A04780, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x11A04781, { QT_TRANSLATE_NOOP("QObject", "Series"), nullptr }, false, nullptr },
    { 0x21E04782, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x11E04783, { QT_TRANSLATE_NOOP("QObject", "Curve"), nullptr }, false, nullptr },
    { 0x21E0C784, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21E0C785, { QT_TRANSLATE_NOOP("QObject", "Markers"), nullptr }, false,
        "model/bn_chart_curve+marker_small.png" },
    { 0x21E0C786, { QT_TRANSLATE_NOOP("QObject", "Line"), nullptr }, false, "model/bn_chart_curve+line_small.png" },
    { 0x21E0C787, { QT_TRANSLATE_NOOP("QObject", "Line with markers"), nullptr }, false,
        "model/bn_chart_curve+line+marker_small.png" },
    { 0x21E0C788, { QT_TRANSLATE_NOOP("QObject", "Area"), nullptr }, false, "model/bn_chart_curve+area_small.png" },
    { 0x21E0C789, { QT_TRANSLATE_NOOP("QObject", "Area with markers"), nullptr }, false,
        "model/bn_chart_curve+area+marker_small.png" },
    { 0x21E0C78A, { QT_TRANSLATE_NOOP("QObject", "Area with border"), nullptr }, false,
        "model/bn_chart_curve+area+line_small.png" },
    { 0x21E0C78B, { QT_TRANSLATE_NOOP("QObject", "Area with border and markers"), nullptr }, false,
        "model/bn_chart_curve+area+line+marker_small.png" },
    { 0x21E0C78C, { QT_TRANSLATE_NOOP("QObject", "Hollow area"), nullptr }, false,
        "model/bn_chart_curve+outline_small.png" },
    { 0x21E0C78D, { QT_TRANSLATE_NOOP("QObject", "Hollow area with markers"), nullptr }, false,
        "model/bn_chart_curve+outline+marker_small.png" },
    { 0x11E0478E, { QT_TRANSLATE_NOOP("QObject", "Bar"), nullptr }, false, nullptr },
    { 0x21E3878F, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21E38790, { QT_TRANSLATE_NOOP("QObject", "Flat"), nullptr }, false, "model/bn_chart_bar+flat_small.png" },
    { 0x21E38791, { QT_TRANSLATE_NOOP("QObject", "Slider"), nullptr }, false, "model/bn_chart_bar+slider_small.png" },
    { 0x11E04792, { QT_TRANSLATE_NOOP("QObject", "Scatter"), nullptr }, false, nullptr },
    { 0x21E48793, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21E48794, { QT_TRANSLATE_NOOP("QObject", "Markers"), nullptr }, false,
        "model/bn_chart_scatter+marker_small.png" },
    { 0x21E48795, { QT_TRANSLATE_NOOP("QObject", "Line"), nullptr }, false, "model/bn_chart_scatter+line_small.png" },
    { 0x21E48796, { QT_TRANSLATE_NOOP("QObject", "Line with markers"), nullptr }, false,
        "model/bn_chart_scatter+line+marker_small.png" },
    { 0x11E04797, { QT_TRANSLATE_NOOP("QObject", "Bubble"), nullptr }, false, nullptr },
    { 0x21E5C798, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21E5C799, { QT_TRANSLATE_NOOP("QObject", "Bubble"), nullptr }, false, "model/bn_chart_bubble+area_small.png" },
    { 0x21E5C79A, { QT_TRANSLATE_NOOP("QObject", "Bubble with markers"), nullptr }, false,
        "model/bn_chart_bubble+area+marker_small.png" },
    { 0x21E5C79B, { QT_TRANSLATE_NOOP("QObject", "Bubble with border"), nullptr }, false,
        "model/bn_chart_bubble+area+line_small.png" },
    { 0x21E5C79C, { QT_TRANSLATE_NOOP("QObject", "Bubble with border and markers"), nullptr }, false,
        "model/bn_chart_bubble+area+line+marker_small.png" },
    { 0x21E5C79D, { QT_TRANSLATE_NOOP("QObject", "Hollow bubble"), nullptr }, false,
        "model/bn_chart_bubble+outline_small.png" },
    { 0x21E5C79E, { QT_TRANSLATE_NOOP("QObject", "Hollow bubble with markers"), nullptr }, false,
        "model/bn_chart_bubble+outline+marker_small.png" },
    { 0x21E0479F, { QT_TRANSLATE_NOOP("QObject", "Waterfall"), nullptr }, false, "model/bn_chart_waterfall_small.png" },
    // Chart type
    { 0x11A047A0, { QT_TRANSLATE_NOOP("QObject", "Scalars"), nullptr }, false, nullptr },
    { 0x21E807A1, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x11E807A2, { QT_TRANSLATE_NOOP("QObject", "Curve"), nullptr }, false, nullptr },
    { 0x21E887A3, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21E887A4, { QT_TRANSLATE_NOOP("QObject", "Markers"), nullptr }, false,
        "model/bn_chart_curve+marker_small.png" },
    { 0x21E887A5, { QT_TRANSLATE_NOOP("QObject", "Line"), nullptr }, false, "model/bn_chart_curve+line_small.png" },
    { 0x21E887A6, { QT_TRANSLATE_NOOP("QObject", "Line with markers"), nullptr }, false,
        "model/bn_chart_curve+line+marker_small.png" },
    { 0x21E887A7, { QT_TRANSLATE_NOOP("QObject", "Area"), nullptr }, false, "model/bn_chart_curve+area_small.png" },
    { 0x21E887A8, { QT_TRANSLATE_NOOP("QObject", "Area with markers"), nullptr }, false,
        "model/bn_chart_curve+area+marker_small.png" },
    { 0x21E887A9, { QT_TRANSLATE_NOOP("QObject", "Area with border"), nullptr }, false,
        "model/bn_chart_curve+area+line_small.png" },
    { 0x21E887AA, { QT_TRANSLATE_NOOP("QObject", "Area with border and markers"), nullptr }, false,
        "model/bn_chart_curve+area+line+marker_small.png" },
    { 0x21E887AB, { QT_TRANSLATE_NOOP("QObject", "Hollow area"), nullptr }, false,
        "model/bn_chart_curve+outline_small.png" },
    { 0x21E887AC, { QT_TRANSLATE_NOOP("QObject", "Hollow area with markers"), nullptr }, false,
        "model/bn_chart_curve+outline+marker_small.png" },
    { 0x11E807AD, { QT_TRANSLATE_NOOP("QObject", "Bar"), nullptr }, false, nullptr },
    { 0x21EB47AE, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21EB47AF, { QT_TRANSLATE_NOOP("QObject", "Flat"), nullptr }, false, "model/bn_chart_bar+flat_small.png" },
    { 0x21EB47B0, { QT_TRANSLATE_NOOP("QObject", "Slider"), nullptr }, false, "model/bn_chart_bar+slider_small.png" },
    { 0x11E807B1, { QT_TRANSLATE_NOOP("QObject", "Scatter"), nullptr }, false, nullptr },
    { 0x21EC47B2, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21EC47B3, { QT_TRANSLATE_NOOP("QObject", "Markers"), nullptr }, false,
        "model/bn_chart_scatter+marker_small.png" },
    { 0x21EC47B4, { QT_TRANSLATE_NOOP("QObject", "Line"), nullptr }, false, "model/bn_chart_scatter+line_small.png" },
    { 0x21EC47B5, { QT_TRANSLATE_NOOP("QObject", "Line with markers"), nullptr }, false,
        "model/bn_chart_scatter+line+marker_small.png" },
    { 0x11E807B6, { QT_TRANSLATE_NOOP("QObject", "Bubble"), nullptr }, false, nullptr },
    { 0x21ED87B7, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21ED87B8, { QT_TRANSLATE_NOOP("QObject", "Bubble"), nullptr }, false, "model/bn_chart_bubble+area_small.png" },
    { 0x21ED87B9, { QT_TRANSLATE_NOOP("QObject", "Bubble with markers"), nullptr }, false,
        "model/bn_chart_bubble+area+marker_small.png" },
    { 0x21ED87BA, { QT_TRANSLATE_NOOP("QObject", "Bubble with border"), nullptr }, false,
        "model/bn_chart_bubble+area+line_small.png" },
    { 0x21ED87BB, { QT_TRANSLATE_NOOP("QObject", "Bubble with border and markers"), nullptr }, false,
        "model/bn_chart_bubble+area+line+marker_small.png" },
    { 0x21ED87BC, { QT_TRANSLATE_NOOP("QObject", "Hollow bubble"), nullptr }, false,
        "model/bn_chart_bubble+outline_small.png" },
    { 0x21ED87BD, { QT_TRANSLATE_NOOP("QObject", "Hollow bubble with markers"), nullptr }, false,
        "model/bn_chart_bubble+outline+marker_small.png" },
    { 0x21E807BE, { QT_TRANSLATE_NOOP("QObject", "Waterfall"), nullptr }, false, "model/bn_chart_waterfall_small.png" },
    // Chart type
    { 0x11A047BF, { QT_TRANSLATE_NOOP("QObject", "Scalar"), nullptr }, false, nullptr },
    { 0x21EFC7C0, { QT_TRANSLATE_NOOP("QObject", "Auto"), nullptr }, false, nullptr },
    { 0x21EFC7C1, { QT_TRANSLATE_NOOP("QObject", "Text"), nullptr }, false, "model/bn_chart_text_small.png" },
    { 0x21EFC7C2, { QT_TRANSLATE_NOOP("QObject", "Colour"), nullptr }, false, "model/bn_chart_text+colour_small.png" },
    { 0x21EFC7C3, { QT_TRANSLATE_NOOP("QObject", "Check mark"), nullptr }, false,
        "model/bn_chart_button+check_small.png" },
    { 0x21EFC7C4, { QT_TRANSLATE_NOOP("QObject", "Push button"), nullptr }, false,
        "model/bn_chart_button+push_small.png" },
    { 0x21EFC7C5, { QT_TRANSLATE_NOOP("QObject", "List"), nullptr }, false, "model/bn_chart_list_small.png" },
    { 0x21EFC7C6, { QT_TRANSLATE_NOOP("QObject", "Combo box"), nullptr }, false, "model/bn_chart_list+drop_small.png" },
    { 0x21EFC7C7, { QT_TRANSLATE_NOOP("QObject", "Radio buttons"), nullptr }, false,
        "model/bn_chart_buttons+radio_small.png" },
    { 0x21EFC7C8, { QT_TRANSLATE_NOOP("QObject", "Push buttons"), nullptr }, false,
        "model/bn_chart_buttons+push_small.png" },
};

const ActionEntry* FindEntry(XkActionId id)
{
    for (const ActionEntry& entry : c_Actions) {
        if (entry.id == id.Value())
            return &entry;
    }
    return nullptr;
}

} // namespace

QMap<quint32, QString> XkActionProvider::c_ActionNames;
std::function<QVariant(const QString& resourceName, QPaintDevice* device)> XkActionProvider::c_PictureLoader;

void XkActionProvider::RefreshActionNames()
{
    c_ActionNames.clear();
    for (const ActionEntry& entry : c_Actions) {
        if (c_ActionNames.contains(entry.id))
            continue;
        QString name = QCoreApplication::translate("QObject", entry.text.source, entry.text.disambiguation);
        if (entry.dots)
            name += QLatin1String("...");
        c_ActionNames.insert(entry.id, name);
    }
}

QString XkActionProvider::ActionName(XkActionId id)
{
    return c_ActionNames.value(id.Value());
}

QString XkActionProvider::ActionIconName(XkActionId id)
{
    const ActionEntry* entry = FindEntry(id);
    return entry && entry->icon ? QString::fromLatin1(entry->icon) : QString();
}

QVariant XkActionProvider::ActionIcon(XkActionId id, QPaintDevice* device)
{
    const QString name = ActionIconName(id);
    if (name.isEmpty() || !c_PictureLoader)
        return {};
    return c_PictureLoader(name, device);
}
