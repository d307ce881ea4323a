#pragma once
// Splitting a received byte stream into XML messages.
