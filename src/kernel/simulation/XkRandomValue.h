// XkRandomValue: the run-time object behind one random function call or one
// stochastic process call of a compiled definition. It turns a percentile
// that the uncertainty run chooses into a value of its distribution: the
// inverse distribution function of a standard form at the percentile,
// scaled and shifted (offset + scale × u). A process takes a percentile per
// time step. The truncated forms keep every sample between their bounds.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

#include <vector>

class XkModel;

class XkRandomValue : public XkFunction::OpCodes::OwnedObject
{
public:
    // Registers with the model's uncertainty run.
    XkRandomValue(XkModel& model, bool process);
    // Unregisters.
    ~XkRandomValue() override;

    bool CanShare() const override { return false; }

    virtual void SetScale(const XkReal& scale) { m_Scale = scale; }
    virtual void SetOffset(const XkReal& offset) { m_Offset = offset; }
    // The untransformed inverse cumulative at the (truncated) percentile.
    virtual XkReal Compute() const;
    // A process whose steps are independent.
    virtual bool IsWhite() const { return true; }
    // Fresh percentiles for s steps from the model's generator, the first
    // draw going to the last step.
    virtual void UpdatePercentiles(unsigned steps);
    // The percentile at which the value is at its mean.
    virtual XkReal MeanPercentile() const { return XkReal(0.5); }
    virtual XkReal CorrelationScale(const XkReal&) const { return XkReal::Empty; }
    virtual XkReal UntransformedInverseCumulative(const XkReal& percentile) const = 0;
    virtual XkReal TruncatedPercentile(const XkReal& percentile) const { return percentile; }

    // The value of the run (computed again when stale).
    XkReal Value();
    // The value of a process at a step: from the step's percentile when
    // there are per-step percentiles, else the value of the run.
    XkReal Value(unsigned step);
    // One empty percentile per step (and the second array unless white).
    void AllocatePercentiles(unsigned steps);
    // Frees the step arrays; the percentile becomes the mean percentile.
    void SetMean();
    // A sample's percentile; the random modes free the step arrays first.
    void SetPercentile(const XkReal& percentile, bool freeSteps);
    void FreePercentiles();

    XkModel& Model() const { return m_Model; }
    bool IsProcess() const { return m_IsProcess; }
    bool Stale() const { return m_Stale; }
    XkReal Percentile() const { return m_Percentile; }
    XkReal Offset() const { return m_Offset; }
    XkReal Scale() const { return m_Scale; }
    const std::vector<XkReal>& StepPercentiles() const { return m_StepPercentiles; }

protected:
    void MarkStale() { m_Stale = true; }
    // offset + scale × u: a special scale or u makes the product empty; the
    // sum follows the real addition (an empty term gives the other).
    XkReal Transform(const XkReal& u) const;

private:
    XkModel& m_Model;
    bool m_Stale = true;
    XkReal m_Cached = XkReal::Empty;
    XkReal m_Offset = XkReal::Empty;
    XkReal m_Scale = XkReal::Empty;
    XkReal m_Percentile = XkReal(0.5);
    std::vector<XkReal> m_StepPercentiles;
    std::vector<XkReal> m_SecondSteps;
    bool m_IsProcess;
};

// A value whose samples stay between a lower and an upper bound (in the
// units of the result; infinite bounds mean no truncation on that side).
class XkTruncatedRandomValue : public XkRandomValue
{
public:
    XkTruncatedRandomValue(XkModel& model, bool process, const XkReal& lower, const XkReal& upper);

    void SetScale(const XkReal& scale) override;
    void SetOffset(const XkReal& offset) override;
    void SetBounds(const XkReal& lower, const XkReal& upper);
    // Flo + p × (Fhi − Flo); indefinite when the bounds are inverted.
    XkReal TruncatedPercentile(const XkReal& percentile) const override;
    // The mean of the truncated distribution, estimated from 127 evenly
    // spaced percentiles, as the percentile at which the value yields it.
    XkReal MeanPercentile() const override;
    // The distribution function of the standard form.
    virtual XkReal ComputePercentile(const XkReal& x) const = 0;

    XkReal Lower() const { return m_Lower; }
    XkReal Upper() const { return m_Upper; }

private:
    // F at the standard-form bounds; false when the bounds are inverted.
    bool StandardBounds(double& low, double& high) const;

    XkReal m_Lower;
    XkReal m_Upper;
};

class XkUniformRandomValue : public XkRandomValue
{
public:
    // offset = lower, scale = upper − lower.
    XkUniformRandomValue(XkModel& model, bool process, const XkReal& lower, const XkReal& upper);
    XkReal UntransformedInverseCumulative(const XkReal& percentile) const override { return percentile; }
};

class XkNormalRandomValue : public XkRandomValue
{
public:
    XkNormalRandomValue(XkModel& model, bool process, const XkReal& mean, const XkReal& deviation);
    XkReal UntransformedInverseCumulative(const XkReal& percentile) const override;
};

class XkTruncatedNormalRandomValue : public XkTruncatedRandomValue
{
public:
    XkTruncatedNormalRandomValue(XkModel& model, bool process, const XkReal& mean, const XkReal& deviation,
        const XkReal& lower, const XkReal& upper);
    XkReal UntransformedInverseCumulative(const XkReal& percentile) const override;
    XkReal ComputePercentile(const XkReal& x) const override;
};

class XkBetaRandomValue : public XkRandomValue
{
public:
    XkBetaRandomValue(XkModel& model, bool process, const XkReal& alpha, const XkReal& beta, const XkReal& lowerEnd,
        const XkReal& upperEnd);
    XkReal UntransformedInverseCumulative(const XkReal& percentile) const override;
    // The distribution function at the mean alpha / (alpha + beta).
    XkReal MeanPercentile() const override;
    void SetAlpha(const XkReal& alpha);
    void SetBeta(const XkReal& beta);

private:
    XkReal m_Alpha;
    XkReal m_Beta;
};

class XkTruncatedBetaRandomValue : public XkTruncatedRandomValue
{
public:
    XkTruncatedBetaRandomValue(XkModel& model, bool process, const XkReal& alpha, const XkReal& lowerEnd,
        const XkReal& upperEnd, const XkReal& beta, const XkReal& lower, const XkReal& upper);
    XkReal UntransformedInverseCumulative(const XkReal& percentile) const override;
    XkReal ComputePercentile(const XkReal& x) const override;
    void SetAlpha(const XkReal& alpha);
    void SetBeta(const XkReal& beta);

private:
    XkReal m_Alpha;
    XkReal m_Beta;
};

// The normal distribution function and its inverse, and the regularised
// incomplete beta integral and its inverse, in double precision. Domain
// errors give not-a-number or an infinity; nothing throws.
namespace XkDistribution {
double ndtr(double x);
double ndtri(double p);
double incbet(double a, double b, double x);
double incbi(double a, double b, double p);
} // namespace XkDistribution
