// XkSearchOptions: the record of a text search of objects.
#include "kernel/model/XkSearchOptions.h"

void XkSearchOptions::AdmitAllUsers(int userCount)
{
    creators.fill(true, userCount);
    modifiers.fill(true, userCount);
    reviewers.fill(true, userCount);
}
