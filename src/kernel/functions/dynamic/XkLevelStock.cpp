// The level rows of the special stocks and the row operations of the
// integration methods.
#include "kernel/functions/dynamic/XkLevelStock.h"

#include "kernel/language/XkDefinition.h"

#include <algorithm>

namespace XkModFun {

using namespace MemoryReal;

void StockSeries::SetValuesPerRow(unsigned int count)
{
    if (count == m_PerRow)
        return;
    m_PerRow = count;
    m_Values.assign(size_t(m_PerRow) * m_Rows, XkReal::NativeEmpty);
}

void StockSeries::Resize(unsigned int rows)
{
    if (rows == m_Rows)
        return;
    m_Rows = rows;
    m_Values.resize(size_t(m_PerRow) * m_Rows, XkReal::NativeEmpty);
}

void StockSeries::Fill()
{
    std::fill(m_Values.begin(), m_Values.end(), XkReal::NativeEmpty);
}

void StockSeries::FillRows(unsigned int first, unsigned int count)
{
    if (first >= m_Rows)
        return;
    count = std::min(count, m_Rows - first);
    std::fill_n(Row(first), size_t(count) * m_PerRow, XkReal::NativeEmpty);
}

unsigned int ModelStepCount(const XkDefinition& definition)
{
    const XkModel* model = definition.Model();
    return model ? unsigned(std::max(model->SimulationStepCount(), 0)) : 0u;
}

LevelStock::LevelStock(XkDefinition& definition, unsigned int options, unsigned int levels)
    : XkModel::SpecialStock(definition, options)
{
    m_Working.Resize(1);
    SetLevelCount(levels);
    AdjustStepCount(ModelStepCount(definition));
}

void LevelStock::SetLevelCount(unsigned int levels)
{
    m_History.SetValuesPerRow(levels);
    m_Working.SetValuesPerRow(levels);
}

void LevelStock::AdjustStepCount(unsigned int steps)
{
    m_History.Resize(steps);
    m_History.Fill();
}

void LevelStock::WipeValues()
{
    m_History.Fill();
}

void LevelStock::WipeValues(int first, int count)
{
    if (first < 0 || unsigned(first) >= m_History.Rows())
        return;
    std::copy_n(m_History.Row(unsigned(first)), LevelCount(), Levels());
    m_History.FillRows(unsigned(first) + 1, unsigned(std::max(count, 0)));
}

void LevelStock::Advance(RuntimeContext& context)
{
    const unsigned int next = unsigned(context.step) + 1;
    if (context.step >= 0 && next < m_History.Rows())
        std::copy_n(Levels(), LevelCount(), m_History.Row(next));
}

void LevelStock::AllocateTempIntegrData(int slotCount, bool firstStep)
{
    m_Working.Resize(unsigned(std::max(slotCount, 0)) + 1);
    if (firstStep) {
        m_Working.Fill();
        m_History.Fill();
    }
}

void LevelStock::FreeTempIntegrData()
{
    m_Working.Resize(1);
}

template <class Apply> void LevelStock::ForRows(int slot, int from, Apply apply)
{
    if (!HasSlot(slot) || (from != 0 && !HasSlot(from)))
        return;
    double* target = m_Working.Row(unsigned(slot));
    const double* source = m_Working.Row(unsigned(from));
    const double* levels = Levels();
    for (unsigned int i = 0; i < LevelCount(); ++i)
        apply(target[i], levels[i], source[i]);
}

void LevelStock::SaveLevels(int slot)
{
    ForRows(slot, 0, [](double& saved, double level, double) { saved = level; });
}

void LevelStock::RestoreLevels(int slot)
{
    if (!HasSlot(slot))
        return;
    std::copy_n(m_Working.Row(unsigned(slot)), LevelCount(), Levels());
}

void LevelStock::SetNetFlows(int slot, int from)
{
    ForRows(slot, from, [](double& net, double level, double old) { net = Sub(level, old); });
}

void LevelStock::SetNetFlows(int slot, int from, const XkReal& factor)
{
    ForRows(slot, from, [&](double& net, double level, double old) { net = Mul(Sub(level, old), factor); });
}

void LevelStock::IncNetFlows(int slot, int from)
{
    ForRows(slot, from, [](double& net, double level, double old) { net = Add(net, Sub(level, old)); });
}

void LevelStock::IncNetFlows(int slot, int from, const XkReal& factor)
{
    ForRows(slot, from, [&](double& net, double level, double old) { net = Add(net, Mul(Sub(level, old), factor)); });
}

void LevelStock::IncLevels(int slot)
{
    if (!HasSlot(slot))
        return;
    double* levels = Levels();
    const double* increment = m_Working.Row(unsigned(slot));
    for (unsigned int i = 0; i < LevelCount(); ++i)
        levels[i] = Add(levels[i], increment[i]);
}

void LevelStock::IncLevels(int slot, const XkReal& factor)
{
    if (!HasSlot(slot))
        return;
    double* levels = Levels();
    const double* increment = m_Working.Row(unsigned(slot));
    for (unsigned int i = 0; i < LevelCount(); ++i)
        levels[i] = Add(levels[i], Mul(increment[i], factor));
}

} // namespace XkModFun
