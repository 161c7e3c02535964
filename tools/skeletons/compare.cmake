# Runs skeleton_gen into OUT and fails, naming the file, when a committed
# skeleton file differs from what the generator writes now.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GENERATOR} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "skeleton_gen failed (${rc})")
endif()
file(GLOB generated RELATIVE ${OUT} ${OUT}/*.json)
foreach(name IN LISTS generated)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "assets/Skeletons/${name} is out of date: run skeleton_gen assets/Skeletons")
  endif()
endforeach()
message(STATUS "${generated} match")
