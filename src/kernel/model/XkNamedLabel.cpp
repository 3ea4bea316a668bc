// XkNamedLabel: construction, announcement, cloning, the kind's words and
// the rule for editing a label's text.
#include "kernel/model/XkNamedLabel.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

namespace {
constexpr quint32 c_LabelCloneFlags = 0x3c0;

QString LabelTr(const char* text)
{
    return QCoreApplication::translate("XkNamedObject", text);
}

void LabelWrite(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}
} // namespace

thread_local bool XkNamedLabel::c_Cloning = false;

XkNamedLabel::XkNamedLabel(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, flags, predefinedId, 0)
    , m_Definition(*this)
    , m_pParent(parent)
{
    SetElementId(model.GetElementId(*this));
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkNamedLabel::~XkNamedLabel()
{
    WhenDestroyed();
}

XkNamedObject* XkNamedLabel::Clone(XkNamedObject& parent) const
{
    XkModel& model = *Model();
    struct Cloning
    {
        XkModel& model;
        Cloning(XkModel& m)
            : model(m)
        {
            c_Cloning = true;
            model.RaiseInternalOperation();
        }
        ~Cloning()
        {
            model.LowerInternalOperation();
            c_Cloning = false;
        }
    };
    Cloning cloning(model);
    auto* clone = new XkNamedLabel(model, &parent, Flags() & c_LabelCloneFlags);
    clone->SetNames(Names(), ReportConflict);
    return clone;
}

QString XkNamedLabel::TypeName() const
{
    return LabelTr("label");
}

QString XkNamedLabel::EquationTypeName() const
{
    static const QString word = QStringLiteral("label");
    return word;
}

bool XkNamedLabel::CanEdit(QString* reason) const
{
    XkModel& model = *Model();
    const int mode = model.Owner().UserMode();
    if ((mode == AnalysisMode || mode == InteractiveAnalysisMode) && HasLockedDefinition()) {
        LabelWrite(reason, LabelTr("Cannot modify locked label in analysis mode"));
        return false;
    }
    if (mode == GameMode) {
        LabelWrite(reason, LabelTr("Cannot modify label while gaming"));
        return false;
    }
    const XkSymbolTable& table = model.SymbolTable();
    const XkNamedObjectServices& services = table.Services();
    if (TestFlag(c_ComponentChild)) {
        const XkNamedObject* component = services.EnclosingComponent(*this);
        if (component && !services.ComponentCanModifyChild(*component, *this, false)) {
            LabelWrite(reason,
                LabelTr("Component %1 prevents modification to label")
                    .arg(table.Name(*component, *table.Locales().Current(), XkNameFormat::InputDefinitionFormat(),
                        nullptr, nullptr)));
            return false;
        }
    }
    if (IsImported() && services.ImportedReadOnly(*this)) {
        LabelWrite(reason, LabelTr("Object is imported as read-only from %1").arg(services.LibraryName(*this)));
        return false;
    }
    return true;
}
