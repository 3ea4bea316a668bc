// Reading an equations text into a model: the header lines, the sections of
// definitions, values, documentation and names, and the object blocks. The
// reader finds the objects the text names (the whole model) or creates them
// (below a target object), sets their names, definition texts and
// documentation, and then lets the clones of created components follow
// their sources. Every format error is an XkUserException with its line
// (and position); the caller's change transaction rolls back what was done.
#pragma once

#include <QVector>

class QTextStream;
class XkNamedObject;
class XkSymbolTable;

// Reads the text into the whole model (no target) or below the target.
// Returns the objects created, in order; runs inside a change of the model.
QVector<XkNamedObject*> XkLoadEquations(XkSymbolTable& table, QTextStream& stream, XkNamedObject* target);
