// Searches in sorted vectors: the wildcard match of texts.
#include "kernel/typedefs/XkSortedVector.h"

bool XkSortedVectorDetail::WildcardMatch(const QString& pattern, const QString& text)
{
    // Greedy match with backtracking to the last "*": linear in practice,
    // and never reads past either text.
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern.at(p) == text.at(t)) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}
