// The built-in signature table: four 32-bit words per record, a signature
// record followed by its argument records, read once per model into the
// function objects (XkFunction::CreateSpecification).
//
// word  signature record                    argument record
// w0    0                                   name code (never 0)
// w1    shape of the result                 shape of the argument
// w2    kind of the result                  kind of the argument
// w3    bits 0-15 function id, 16-19 repeat default code
//       index plus 1 (0: none), 20-21 the
//       position type
#pragma once

#include <cstdint>

class XkModel;

namespace XkFunctionSpecs {

struct Record
{
    uint32_t w0;
    uint32_t w1;
    uint32_t w2;
    uint32_t w3;
};

// The records of the built-in functions.
const Record* Begin();
const Record* End();

// Appends the signatures of the records to the model's function objects. A
// signature record of an id without a function object is skipped together
// with its argument records.
void Read(XkModel& model, const Record* begin, const Record* end);

} // namespace XkFunctionSpecs
