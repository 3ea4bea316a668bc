// XkSerializeContext: the storing context of one save - the export options,
// what an export of scenarios must store, its counts and its report, and the
// scenarios whose parts follow the model part.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class XkModel;
class XkNamedDiagram;
class XkNamedObject;
class XkTokens;

// The export options; the set is a word of bits, bit 1 << option.
enum XkExportOption : int
{
    OmitAuthorsAndReview = 0,
    ScenariosOnly = 1,
    OmitSymbolsAndLinks = 2,
};

// The part of a scenario in a package: "xk/scenarios/obj_%1.%2" with the
// scenario's element id and the storage's form ("xml" or "bin").
QString XK_SCENARIO_PARTNAME(unsigned int elementId, const QString& representation);

class XkSerializeContext
{
public:
    static constexpr quint32 Bit(XkExportOption option) { return 1u << option; }

    // Computes, with ScenariosOnly, everything the export must store: the
    // home diagram and what it needs, the predefined objects the user may
    // define, the active scenario, and every source of a stored object.
    // Fails with the user messages of objects that cannot be stored (not
    // well-defined, missing from a scenario, of another structure there).
    XkSerializeContext(XkModel* model, quint32 options);
    XkSerializeContext(const XkSerializeContext&) = delete;
    XkSerializeContext& operator=(const XkSerializeContext&) = delete;

    XkModel* Model() const { return m_Model; }
    quint32 Options() const { return m_Options; }
    bool Option(XkExportOption option) const { return (m_Options & Bit(option)) != 0; }

    // Whether the object is stored: always without ScenariosOnly.
    bool Store(const XkNamedObject& object) const;
    // Enters the object alone.
    void SetMustStore(const XkNamedObject& object);
    // Marks, with their sources, the objects the terms name, last first.
    void SetMustStoreTerms(const XkTokens& tokens);
    // What the labels shown on the diagram refer to.
    void SetMustStoreHyperlinkedDiagrams(const XkNamedDiagram& diagram);
    // The tables and charts of a diagram and what they show (none while
    // the kernel has no tables and charts).
    void CollectAccessors(const XkNamedDiagram& diagram);
    // Whether definitions may be written as readable text: not for an
    // encrypted document outside the design mode.
    bool AllowEquationsSave() const;
    const QStringList& Report() const { return m_Report; }

    // The counts of the report.
    void CountStoredVariable(bool scenarioCopy) { ++(scenarioCopy ? m_StoredScenarioVariables : m_StoredModelVariables); }
    void CountStoredDiagram() { ++m_StoredDiagrams; }
    quint32 ModelVariables() const { return m_ModelVariables; }
    quint32 StoredModelVariables() const { return m_StoredModelVariables; }
    quint32 ScenarioVariables() const { return m_ScenarioVariables; }
    quint32 StoredScenarioVariables() const { return m_StoredScenarioVariables; }
    quint32 Diagrams() const { return m_Diagrams; }
    quint32 StoredDiagrams() const { return m_StoredDiagrams; }

    // The scenarios written as links into a package while the model part
    // was stored; the package writer stores each as a part of its own.
    const QVector<const XkNamedObject*>& DelayedScenarioParts() const { return m_DelayedScenarioParts; }
    void AddDelayedScenarioPart(const XkNamedObject& scenario) { m_DelayedScenarioParts.append(&scenario); }
    void ClearDelayedScenarioParts() { m_DelayedScenarioParts.clear(); }

private:
    void MarkScenarioExport();
    void CountObjects();

    XkModel* m_Model;
    quint32 m_Options;
    QSet<const XkNamedObject*> m_MustStore;
    quint32 m_ModelVariables = 0;
    quint32 m_StoredModelVariables = 0;
    quint32 m_ScenarioVariables = 0;
    quint32 m_StoredScenarioVariables = 0;
    quint32 m_Diagrams = 0;
    quint32 m_StoredDiagrams = 0;
    quint32 m_Accessors = 0;
    quint32 m_StoredAccessors = 0;
    QStringList m_Report;
    QVector<const XkNamedObject*> m_DelayedScenarioParts;
};
