#pragma once
// Marks a plug-in's entry function: the one name its module exports, which the host looks
// up by name. Everything else stays inside the module: on Linux the plug-ins are built
// with hidden visibility; on Windows a DLL that marks an export exports nothing unmarked.

#if defined(_WIN32)
#define TAVRIN_PLUGIN_ENTRY extern "C" __declspec(dllexport)
#else
#define TAVRIN_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))
#endif
