#pragma once
// The small call syntax of processors, interactions and composites in descriptions:
// "ScaleVector2(x=0.15,y=0.2)", "Tap", "Scale(factor=10),Invert". Values are numbers or
// true/false.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

struct InputCall {
    std::string name;
    std::vector<std::pair<std::string, float>> parameters;
};

// Appends the calls of `text` (empty text is no call). False with a message on a syntax error.
bool ParseInputCalls(std::string_view text, std::vector<InputCall>& outCalls, std::string* outError);

// Reads the named parameters of `call` into `outValues` (in the order of `names`) and reports any
// parameter it does not know. Values not given keep what `outValues` held (the defaults).
bool ReadInputCallParameters(const InputCall& call, std::initializer_list<std::string_view> names, float* outValues,
                             std::string* outError);

}  // namespace Engine
