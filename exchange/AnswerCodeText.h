// The message of a meter's error code, as the engine shows it.
#pragma once

#include <cstdint>
#include <string>

std::string AnswerCodeText(uint8_t code);
