// The dialogue's prompts that wait for an answer, shared by the dialogue,
// which writes them, and the transcript, which finds the answers after
// them.  Each begins with "\n", and the answer follows it on its line.
#pragma once

namespace dialogue::prompts {

inline constexpr char kStart[] = "\n\t Dame el valor inicial  de la tabulaci\xA2n:   ";
inline constexpr char kStep[] = "\n\t Dame el valor del espaciamiento:           ";
inline constexpr char kAgain[] = "\n\t Deseas tabular otra vez (s/n) ";
inline constexpr char kLower[] = "\n\t Dame el valor del limite inferior a = ";
inline constexpr char kUpper[] = "\n\t Dame el valor del limite superior b = ";
inline constexpr char kTolerance[] = "\n\t Dame el valor de la tolerancia tol =  ";

// The prompts answered by a number, and the one answered by a key.
inline constexpr const char* kNumbered[] = {kStart, kStep, kLower, kUpper, kTolerance};
inline constexpr const char* kKeyed = kAgain;

}  // namespace dialogue::prompts
