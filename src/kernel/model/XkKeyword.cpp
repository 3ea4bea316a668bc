// XkKeyword: creation of the reserved words of a model and their fixed
// answers as named objects.
#include "kernel/model/XkKeyword.h"

#include "foundation/XkException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

namespace {
// The order in which a new model creates its reserved words.
constexpr int c_KeywordCreationOrder[XkKeywordIds::c_Count]
    = { 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 13, 12, 14, 15, 16, 25, 26, 27, 28, 29, 30, 31, 32, 6, 7, 19, 21, 22, 20, 23,
          24, 36, 34, 35, 37, 38, 39, 40, 41, 78, 71, 72, 73, 74, 75, 76, 77, 55, 79, 56, 80, 57, 66, 67, 68, 58, 59,
          60, 61, 62, 63, 64, 69, 70, 65, 42, 33, 43, 44, 18, 17, 47, 45, 46, 48, 49, 50, 51, 52, 53, 54, 81, 82, 83 };

// Punctuation and operator symbols read the same in every language: their
// names are in the neutral language and are never translated.
bool KeywordIsNeutral(int id)
{
    return (id >= 0 && id <= 5) || id == 7 || (id >= 26 && id <= 30) || id == 32 || id == 40 || id == 41 || id == 42
        || (id >= 55 && id <= 57) || (id >= 71 && id <= 80) || id == 82;
}
} // namespace

XkKeyword::XkKeyword(XkModel& model, KeywordId id)
    : XkNamedObject(model, 0, id, 0)
{
    XkSymbolTable& table = model.SymbolTable();
    table.ObjectListInsert(*this);
    table.PredefinedKeyword(id) = this;
    WhenCreated();
}

XkKeyword::~XkKeyword()
{
    WhenDestroyed();
    if (XkModel* model = Model()) {
        XkNamedObject*& slot = model->SymbolTable().PredefinedKeyword(PredefinedId());
        if (slot == this)
            slot = nullptr;
    }
}

void XkKeyword::Register(XkModel& model)
{
    XkSymbolTable& table = model.SymbolTable();
    const XkLocaleInfo& english = *table.Locales().English();
    const XkLocaleInfo& neutral = *table.Locales().Neutral();
    for (int id : c_KeywordCreationOrder) {
        if (table.PredefinedKeyword(id))
            continue;
        auto* word = new XkKeyword(model, KeywordId(id));
        const QString name = QString::fromUtf8(EnglishName(id));
        if (id == VariableWord) {
            word->SetNames(XkObjectNames(english, name, QString(), QString(), QString()));
        } else if (id == Parameter) {
            word->SetNames(XkObjectNames(english, name, QStringLiteral("par"), QString(), QString()));
        } else {
            const XkNameForm form = id == Intervals || id == Fixpoints || id == Stages ? PluralNameForm : NameForm;
            word->SetName(XkObjectNameAndForm(KeywordIsNeutral(id) ? neutral : english, name, form), SkipConflict);
        }
    }
}

void XkKeyword::InstallRegistration()
{
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Keywords] = &XkKeyword::Register;
}

QString XkKeyword::TypeName() const
{
    return QCoreApplication::translate("XkKeyword", "reserved");
}

QString XkKeyword::EquationTypeName() const
{
    static const QString name = QStringLiteral("res");
    return name;
}

XkNamedObject* XkKeyword::Parent() const
{
    XkModel* model = Model();
    return model ? model->SymbolTable().Globals() : nullptr;
}

QString XkKeyword::Text(const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, bool) const
{
    XK_INVALID_CALL(QStringLiteral("Text"));
}

XkDefinition& XkKeyword::Definition()
{
    XK_INVALID_CALL(QStringLiteral("Definition"));
}

const XkDefinition& XkKeyword::Definition() const
{
    XK_INVALID_CALL(QStringLiteral("Definition"));
}
