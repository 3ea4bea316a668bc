// XkModel: the model, as far as the types and texts ask of it.
#pragma once

#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"

class XkLocaleInfo;

// Holds the document settings of interval naming, the language texts are
// written in, and the symbol table.
class XkModel
{
public:
    XkModel() = default;
    XkModel(const XkModel&) = delete;
    XkModel& operator=(const XkModel&) = delete;
    virtual ~XkModel() = default;

    // "Naming of numerical intervals with step of one": from-to, from-and-up
    // or ordinal.
    XkIntervalNaming IntervalNamingStepOne() const { return m_IntervalNamingStepOne; }
    void SetIntervalNamingStepOne(XkIntervalNaming naming) { m_IntervalNamingStepOne = naming; }
    // "Naming of numerical intervals with step different from one": from-to
    // or from-and-up.
    XkIntervalNaming IntervalNamingOtherSteps() const { return m_IntervalNamingOtherSteps; }
    void SetIntervalNamingOtherSteps(XkIntervalNaming naming) { m_IntervalNamingOtherSteps = naming; }

    // The model owns its symbol table.
    XkSymbolTable& SymbolTable() { return m_SymbolTable; }
    const XkSymbolTable& SymbolTable() const { return m_SymbolTable; }

    // The model's current language; null while it has none.
    const XkLocaleInfo* Language() const { return m_Language; }
    void SetLanguage(const XkLocaleInfo* language) { m_Language = language; }

private:
    XkIntervalNaming m_IntervalNamingStepOne = FromToNaming;
    XkIntervalNaming m_IntervalNamingOtherSteps = FromToNaming;
    const XkLocaleInfo* m_Language = nullptr;
    XkSymbolTable m_SymbolTable;
};
