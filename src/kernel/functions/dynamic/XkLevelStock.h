// The special stocks whose state is a row of continuous levels that the
// integration methods advance (the stages of a delay or a smoothing, the
// averages of a trend): one row per step of the run kept for going back,
// and the working rows the integrator fills (row 0 the current levels,
// rows 1 and up its saved copies and increments). Also the arithmetic of
// the functions with memory on reals, which tolerates empty operands.
#pragma once

#include "kernel/compiler/XkSpecialStock.h"

#include <vector>

namespace XkModFun {

// Real arithmetic of the stocks: an empty operand of a sum or difference
// yields the other operand, any other NaN gives the indefinite real; a
// product with a NaN factor is that special value; a division by an empty
// divisor divides by 0.
namespace MemoryReal {
inline double Add(double a, double b)
{
    XkReal sum(a);
    sum += XkReal(b);
    return sum;
}
inline double Sub(double a, double b)
{
    XkReal difference(a);
    difference -= XkReal(b);
    return difference;
}
inline double Mul(double a, double b)
{
    if (XkReal::IsNaN(a) || XkReal::IsNaN(b))
        return XkReal::SelectAbnormal(a, b);
    return a * b;
}
inline double Div(double a, double b)
{
    if (XkReal::IsNaN(a))
        return a;
    return a / (XkReal::IsEmptyCoded(b) ? 0.0 : b);
}
// 0 for an empty real, for comparisons that count empty as nothing.
inline double ZeroIfEmpty(double x)
{
    return XkReal::IsEmptyCoded(x) ? 0.0 : x;
}
} // namespace MemoryReal

// The number of steps of the simulation of the definition's model, which
// a stock made while the model compiles keeps a record for.
unsigned int ModelStepCount(const XkDefinition& definition);

// A block of reals: a number of rows of a number of values each, every
// value empty when the block is (re)laid out.
class StockSeries
{
public:
    // A new layout only when the count changes; every value is then empty.
    void SetValuesPerRow(unsigned int count);
    // Rows that stay keep their values; new rows are empty.
    void Resize(unsigned int rows);
    void Fill();
    void FillRows(unsigned int first, unsigned int count);
    unsigned int ValuesPerRow() const { return m_PerRow; }
    unsigned int Rows() const { return m_Rows; }
    double* Row(unsigned int row) { return m_Values.data() + size_t(row) * m_PerRow; }
    const double* Row(unsigned int row) const { return m_Values.data() + size_t(row) * m_PerRow; }

private:
    std::vector<double> m_Values;
    unsigned int m_PerRow = 0;
    unsigned int m_Rows = 0;
};

class LevelStock : public XkModel::SpecialStock
{
public:
    unsigned int LevelCount() const { return m_Working.ValuesPerRow(); }

    void AdjustStepCount(unsigned int steps) override;
    void WipeValues() override;
    // Going back to step first takes the levels of that step from the
    // record, so that the run goes on as it went before.
    void WipeValues(int first, int count) override;
    // The record of the next step gets the levels that step starts with.
    void Advance(RuntimeContext& context) override;
    // The levels stay unless the run starts at its first step, which
    // empties them and the record.
    void AllocateTempIntegrData(int slotCount, bool firstStep) override;
    void FreeTempIntegrData() override;
    void SaveLevels(int slot) override;
    void RestoreLevels(int slot) override;
    void SetNetFlows(int slot, int from) override;
    void SetNetFlows(int slot, int from, const XkReal& factor) override;
    void IncNetFlows(int slot, int from) override;
    void IncNetFlows(int slot, int from, const XkReal& factor) override;
    void IncLevels(int slot) override;
    void IncLevels(int slot, const XkReal& factor) override;

protected:
    LevelStock(XkDefinition& definition, unsigned int options, unsigned int levels);
    // A new number of levels: the record and the working rows are emptied.
    void SetLevelCount(unsigned int levels);
    double* Levels() { return m_Working.Row(0); }
    const double* Levels() const { return m_Working.Row(0); }
    StockSeries& History() { return m_History; }

private:
    // Whether the slot names a working row that exists.
    bool HasSlot(int slot) const { return slot > 0 && unsigned(slot) < m_Working.Rows(); }
    template <class Apply> void ForRows(int slot, int from, Apply apply);

    StockSeries m_History;
    StockSeries m_Working;
};

} // namespace XkModFun
