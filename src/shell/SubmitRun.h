#pragma once

namespace varkelo {

// varkelo --submit FILE --server URL --name NAME: sends the recording to a
// hall of fame (POST URL/api/runs?name=NAME), waits for the server's replay
// to verify or refuse it, and says which on standard output. Exit code 0
// when verified, 3 when refused, 1 when the server cannot be reached or
// answers otherwise, 2 for a bad command line or file. Only in a build with
// an HTTP client (SubmitRunHttp.cpp); the others say so.
int submitRun(int argc, char** argv);

}  // namespace varkelo
