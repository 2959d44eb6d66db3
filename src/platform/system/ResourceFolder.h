#pragma once

namespace varkelo {

// Makes the folder that holds the game's Resources/ the working directory, so
// that the game's paths ("./Resources/...") find it wherever the game was
// started from: the working directory if it has Resources/, else the
// executable's folder, else the installed data folder. With none of them the
// working directory stays, and the first load names every folder looked at.
void enterResourceFolder();

}  // namespace varkelo
