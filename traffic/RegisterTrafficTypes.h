#pragma once

// Registers the traffic components and records with the type registry, so scenes and templates can
// place roads, light assemblies, the traffic system and traffic cars. Safe to call more than once.
void RegisterTrafficTypes();
