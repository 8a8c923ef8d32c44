// vqArgumentDescriber puts the arguments of a network message into words, such as
// "bool, (on | off)": from the code of a handler, by what it reads from its message
// parameter, and, for the registrations in a node's constructor, by the type macro each
// registration names. One table holds every argument type: its macro, its words and the call
// that reads it, so that the two sources name a type alike.
//
// A describer borrows nothing beyond a call. It keeps the frames of its walk from one
// describe() to the next so that their strings keep their buffers: use one for many
// descriptions. Trace lines go to standard output when the debug level given at construction
// asks for them.

#ifndef VQ_VQARGUMENTDESCRIBER_H_
#define VQ_VQARGUMENTDESCRIBER_H_

#include <memory>
#include <vector>

#include "kroObject.h"
#include "vqString.h"

class vqArgumentDescriber {
 public:
  explicit vqArgumentDescriber(int debug);
  ~vqArgumentDescriber();

  vqArgumentDescriber(const vqArgumentDescriber&) = delete;
  vqArgumentDescriber& operator=(const vqArgumentDescriber&) = delete;

  // The description of the argument reads below object, for a handler whose message
  // parameter is named message; empty when nothing below reads an argument. Trees of any
  // depth are walked.
  vqString describe(kroObject* object, const vqString& message);

  // Appends substring to string: after ", " when count is above 1, in brackets when
  // optional, else in parentheses when grouped.
  void addSubstring(vqString& string, const vqString& substring, int count, bool grouped,
                    bool optional);

  // One argument type of the framework's messages.
  struct ArgumentType {
    const char* macro;      // the type macro of a registration
    const char* words;      // what a page calls an argument of the type
    int times;              // how many such arguments the macro stands for
    const char* read;       // the call on the message parameter that reads one, or null
    bool readInCondition;   // the read returns whether it worked, so conditions make it
    bool optionalWhenLast;  // registered last for its message, it may be left out
    bool namedValues;       // addNetMessageMap may name values that stand for the words
  };
  // The type that macro registers, or null for a macro that is not a known type. The
  // returned type is static.
  static const ArgumentType* registeredType(const vqString& macro);
  // Appends the words of type, `times` of them joined by ", ", in brackets when optional.
  static void appendWords(const ArgumentType& type, bool optional, vqString* out);

 private:
  struct Frame;

  // One trace line, written when the debug level exceeds level: msg, "[count]" when count is
  // not 0, ": ", the nesting of the walk and data. msg is a plain C string so that a disabled
  // trace costs no string.
  void trace(const char* msg, const vqString& data, int level, int count);

  int debug_;
  // The frames in use are frames_[0, depth_); they never move.
  std::vector<std::unique_ptr<Frame>> frames_;
  size_t depth_ = 0;
};

#endif  // VQ_VQARGUMENTDESCRIBER_H_
