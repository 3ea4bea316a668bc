#pragma once

#include "foundation/XkException.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSourceLocation.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkErrorStatus.h"

#include <QDebug>
#include <new>

// Runs one compile step of a definition and records what it raises on the
// definition, so that the steps after it go on: a compile error at its place,
// an internal error over the definition's whole text, anything else with the
// given text. A restart request only leaves a debug line: the compilation is
// started again from the top.
template <class Compile>
void XkRecordCompileFailures(XkDefinition& definition, const QString& unexpected, Compile compile)
{
    try {
        compile();
    } catch (const XkCompilerException& error) {
        definition.AddErrorInfo(XkDefinitionErrorInfo(
            &definition, error.Message(), error.Location(), error.IsWarning(), error.IsCircle() ? -1 : 0));
    } catch (const XkRestartCompilationException&) {
        qDebug() << "Restart compilation";
    } catch (const XkSystemException& error) {
        const XkTokens& tokens = definition.GetTokens();
        definition.AddErrorInfo(XkDefinitionErrorInfo(&definition, error.Message(),
            tokens.IsEmpty() ? XkSourceLocation() : XkSourceLocation(tokens.List()), false));
    } catch (const std::bad_alloc&) {
        definition.AddErrorInfo(XkDefinitionErrorInfo(&definition, XkNotEnoughMemoryText(), XkSourceLocation(), false));
    } catch (...) {
        definition.AddErrorInfo(XkDefinitionErrorInfo(&definition, unexpected, XkSourceLocation(), false));
    }
}
