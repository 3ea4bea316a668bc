#include "foundation/XkMatrix.h"

// The real kernels are compiled once here.
template class XkMatrix<XkReal>;
template class XkVector<XkReal>;
template class XkVector<int>;
