# varkelo_port_prefix(TARGET): VARKELO_PORT_PREFIX, when neither the command
# line nor the environment gave it, is TARGET/prefix in the kept libraries of
# the ports: VARKELO_PORTS_DEPS, or else ~/.cache/varkelo/ports-deps, as in
# scripts/ports/env.sh. The prefix reaches try_compile projects too.
macro(varkelo_port_prefix target)
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARKELO_PORT_PREFIX)
  if(NOT VARKELO_PORT_PREFIX AND DEFINED ENV{VARKELO_PORT_PREFIX})
    set(VARKELO_PORT_PREFIX $ENV{VARKELO_PORT_PREFIX})
  endif()
  if(NOT VARKELO_PORT_PREFIX)
    if(DEFINED ENV{VARKELO_PORTS_DEPS})
      set(VARKELO_PORT_PREFIX $ENV{VARKELO_PORTS_DEPS}/${target}/prefix)
    elseif(DEFINED ENV{XDG_CACHE_HOME})
      set(VARKELO_PORT_PREFIX $ENV{XDG_CACHE_HOME}/varkelo/ports-deps/${target}/prefix)
    else()
      set(VARKELO_PORT_PREFIX $ENV{HOME}/.cache/varkelo/ports-deps/${target}/prefix)
    endif()
  endif()
endmacro()
