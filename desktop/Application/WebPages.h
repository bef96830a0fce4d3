// The maker's web pages of the Help menus ("Forum ..." 40089, "Contact Us
// ..." 40090), opened in the desktop's browser with or without a project.
#pragma once

#include <cstdint>

// Opens the page of the command, whose address the settings hold; an
// address that is not http, https or file is traced and not opened. False
// for any other command.
bool QmdeOpenWebPage(uint64_t command);
