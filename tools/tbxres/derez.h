// tbxres derez: prints the resources of a file as resource source.
#pragma once

// argv[0] is the file, the rest select resources: TYPE, TYPE(id) or
// TYPE(first:last). Returns the tool's exit status.
int derez(int argc, char** argv);
